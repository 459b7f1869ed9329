/*
 * Writes every shader source to a scratch file and runs glslangValidator on it, keeping the output
 * in a log beside it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/render/gles_renderer.h"
#include "tests/support/scratch_dir.h"

namespace {

constexpr const char* kValidator = "/usr/bin/glslangValidator";

TEST(Shaders, AreGlslEs300AndPassTheReferenceCompiler) {
  // Without the tool the test is skipped, not failed.
  if (!std::filesystem::exists(kValidator)) GTEST_SKIP() << "glslangValidator not installed";
  const test_support::ScratchDir scratch("parvello-shader-check");
  const std::filesystem::path& dir = scratch.path;
  for (const engine::ShaderSource& s : engine::shader_sources()) {
    // rfind from position 0 is a prefix test.
    EXPECT_EQ(std::string(s.source).rfind("#version 300 es\n", 0), 0u) << s.name;
    const std::filesystem::path file = dir / s.name;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // validator reads it.
    std::ofstream(file) << s.source;
    const std::string command = std::string(kValidator) + " -S " + s.stage + " " + file.string() + " > " +
                                (dir / (std::string(s.name) + ".log")).string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << s.name << ": see " << (dir / s.name).string() << ".log";
  }
}

}  // namespace
