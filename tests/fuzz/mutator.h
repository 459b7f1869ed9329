#pragma once
// Seeded mutations of real input files, for the robustness tests of the readers. Every case is
// reproducible from (seed, case number): a failing case prints both, and PARVELLO_FUZZ_SEED /
// PARVELLO_FUZZ_CASES replay or widen a run.
//
// Two kinds of damage: bytes (flips, truncation, inserted junk, deleted or repeated runs — what a
// torn write or a bad disk leaves) and structure (a JSON value replaced by one of another type or
// an extreme number, keys dropped or added, arrays emptied or grown — what a hand-edited or
// tampered file holds). Byte damage mostly stops at the parser; structure damage reaches the
// schema checks behind it.
#include <cstdint>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace fuzz {

using Rng = std::mt19937_64;

// The run's seed: PARVELLO_FUZZ_SEED, else a fixed one so CI runs are repeatable.
std::uint64_t seed();
// Number of cases for a reader: `base` scaled by PARVELLO_FUZZ_SCALE (a factor, default 1).
int cases(int base);
// The generator for one case of one named reader.
Rng case_rng(const std::string& reader, int case_number);

// One to a few byte-level changes of `text`.
std::string mutate_bytes(const std::string& text, Rng& rng);
// One to a few structural changes somewhere in the document.
nlohmann::json mutate_structure(const nlohmann::json& doc, Rng& rng);
// Either kind, serialised: half the cases damage bytes, half damage structure, and some of the
// structural ones are then torn too.
std::string mutate_document(const std::string& text, const nlohmann::json& doc, Rng& rng);

// A value of a random kind: null, a boolean, an extreme number, junk text, an empty or nested
// container.
nlohmann::json hostile_value(Rng& rng);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace fuzz
