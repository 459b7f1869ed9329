#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "services/android/desktop_android_bridge.h"
#include "services/desktop_services.h"
#include "services/url/url_opener.h"
#include "tests/support/scratch_dir.h"

namespace services {
namespace {

constexpr const char* kStore = "https://store.example/apps/";

TEST(UrlOpener, OpensWebAndStoreLinksAndRefusesTheRest) {
  struct Case {
    const char* url;
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"https://example.com/game", "https://example.com/game"},
      {"http://example.com", "http://example.com"},
      {"HTTPS://example.com/A", "HTTPS://example.com/A"},
      {"market://details?id=com.studio.game", std::string(kStore) + "details?id=com.studio.game"},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"intent://scan/#Intent;end", std::nullopt},
      {"mailto:someone@example.com", std::nullopt},
      {"", std::nullopt},
      {"https://", std::nullopt},
      {"market://", std::nullopt},
      {"https://example.com/a b", std::nullopt},
      {"https://example.com/\n--flag", std::nullopt},
      {"example.com", std::nullopt},
      {"-https://example.com", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    std::vector<std::string> platform;
    UrlOpener opener(kStore);
    opener.set_platform_open([&](const std::string& u) {
      platform.push_back(u);
      return true;
    });
    // Without clearing, the refusal logged for an earlier case would satisfy the log check of a
    // later one.
    engine::clear_recent_log();
    const bool ok = opener.open(c.url);
    EXPECT_EQ(ok, c.opened.has_value());
    if (c.opened) {
      ASSERT_EQ(platform.size(), 1u);
      EXPECT_EQ(platform[0], *c.opened);
    } else {
      EXPECT_TRUE(platform.empty());
      EXPECT_TRUE(engine::log_contains("refused to open"));
    }
  }
}

// The market link is the one accepted in the test above, so each refusal here comes from the
// prefix joined to it. An empty prefix, for example, leaves "details?id=com.studio.game", which
// has no scheme.
TEST(UrlOpener, TheFinalStoreLinkPassesTheSameChecks) {
  const char* prefixes[] = {"file:///etc/", "javascript:alert(1)//",    "-x https://store.example/",
                            "https://a b/", "https://store.example/\n", "",
                            "market://"};
  for (const char* prefix : prefixes) {
    SCOPED_TRACE(prefix);
    UrlOpener opener(prefix);
    bool called = false;
    opener.set_platform_open([&](const std::string&) { return called = true; });
    EXPECT_FALSE(opener.open("market://details?id=com.studio.game"));
    EXPECT_FALSE(called);
  }
  UrlOpener opener(kStore);
  EXPECT_TRUE(opener.translate("https://example.com/" + std::string(kMaxUrlLength - 20, 'a')));
  EXPECT_FALSE(opener.translate("https://example.com/" + std::string(kMaxUrlLength, 'a')));
  EXPECT_FALSE(opener.translate("market://" + std::string(kMaxUrlLength, 'a')));  // too long with the prefix
}

TEST(UrlOpener, APlatformFailureIsReportedAndNotCountedAsOpened) {
  UrlOpener opener(kStore);
  opener.set_platform_open([](const std::string&) { return false; });
  engine::clear_recent_log();
  EXPECT_FALSE(opener.open("https://example.com"));
  EXPECT_TRUE(opener.opened().empty());
  EXPECT_FALSE(engine::log_contains("url: opened"));
  EXPECT_TRUE(engine::log_contains("could not open"));
}

TEST(UrlEncode, KeepsUnreservedAndEncodesTheRest) {
  EXPECT_EQ(url_encode("aZ09-_.~"), "aZ09-_.~");
  EXPECT_EQ(url_encode("a b\n&=?/"), "a%20b%0A%26%3D%3F%2F");
  // One accented letter is two bytes in UTF-8, and each byte gets its own escape.
  EXPECT_EQ(url_encode("\xC3\xA9"), "%C3%A9");
}

// Both packages are installed but only the first has a share link template. The callback captures
// this, so a ShareWorld has to stay where it was built. The opener is declared before the bridge
// because the bridge's constructor takes it.
struct ShareWorld {
  ShareWorld()
      : urls(kStore),
        bridge(urls, {"com.whatsapp", "com.other"}, {{"com.whatsapp", "https://share.example/?text={text}"}}) {
    urls.set_platform_open([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
  }
  UrlOpener urls;
  android::DesktopAndroidBridge bridge;
  std::vector<std::string> opened;
};

bool installed(android::AndroidBridge& bridge, const std::string& name) {
  android::PackageList list = bridge.currentActivity().getPackageManager().getInstalledPackages(1);
  for (int i = 0; i < list.size(); ++i) {
    if (list.get(i).packageName == name) return true;
  }
  return false;
}

TEST(DesktopAndroidBridge, InstalledPackagesComeFromTheSetting) {
  ShareWorld w;
  EXPECT_TRUE(installed(w.bridge, "com.whatsapp"));
  EXPECT_FALSE(installed(w.bridge, "com.missing"));
  // The new list applies to the next query, even though the bridge has already answered one.
  w.bridge.set_installed_packages({});
  EXPECT_FALSE(installed(w.bridge, "com.whatsapp"));
}

// The chooser wraps the send intent, and the bridge looks inside it for the package and text. The
// encoded text replaces {text} in that package's template; the subject does not appear in the
// link.
TEST(DesktopAndroidBridge, ASendThroughAChooserOpensTheWebShareLink) {
  using android::Intent;
  ShareWorld w;
  Intent send;
  send.setAction(Intent::ACTION_SEND)
      .setType("text/plain")
      .putExtra(Intent::EXTRA_SUBJECT, "Parvello")
      .putExtra(Intent::EXTRA_TEXT, "Beat me!\n\nANDROID: https://x.example/?id=1&b=2")
      .setPackage("com.whatsapp");
  w.bridge.currentActivity().startActivity(Intent::createChooser(send, "Share your high score"));
  ASSERT_EQ(w.opened.size(), 1u);
  // Encoding & as %26 and = as %3D keeps the link inside the message from being read as further
  // parameters of the share link.
  EXPECT_EQ(w.opened[0],
            "https://share.example/?text=Beat%20me%21%0A%0AANDROID%3A%20https%3A%2F%2Fx.example%2F%3Fid%3D1%26b%3D2");
  // The record holds the chooser as it was started, with the send intent reachable as its target.
  ASSERT_EQ(w.bridge.started().size(), 1u);
  const Intent* target = w.bridge.started()[0].chooser_target();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->package(), "com.whatsapp");
  EXPECT_EQ(w.bridge.started()[0].extra(Intent::EXTRA_TITLE), "Share your high score");

  Intent other = send;
  other.setPackage("com.other");
  w.bridge.currentActivity().startActivity(other);
  Intent view;
  view.setAction(Intent::ACTION_VIEW);
  w.bridge.currentActivity().startActivity(view);
  // The count stays at 1 from the first share, while started() grows to 3: intents are recorded
  // even when they open no link.
  EXPECT_EQ(w.opened.size(), 1u) << "no link for other packages or actions";
  EXPECT_EQ(w.bridge.started().size(), 3u);
}

}  // namespace
}  // namespace services

namespace services {
namespace {

// A link the opener would refuse is left out of the settings with a log line; the others stay.
TEST(ServicesSettings, ABadLinkIsLeftOutAndTheRestKept) {
  const test_support::ScratchDir dir("parvello-services");
  const std::filesystem::path file = dir.path / "services.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(file) << R"json({"store_web_prefix": "https://", "installed_packages": ["a.b"],
    "share_links": {"a.b": "https://share.example/?t={text}", "c.d": "javascript:alert(1)"}})json";
  engine::clear_recent_log();
  const ServicesSettings s = load_services_settings(file);
  EXPECT_EQ(s.store_web_prefix, "");
  EXPECT_EQ(s.installed_packages, std::vector<std::string>{"a.b"});
  EXPECT_EQ(s.share_links.size(), 1u);
  EXPECT_EQ(s.share_links.count("a.b"), 1u);
  EXPECT_TRUE(engine::log_contains("store_web_prefix left out: expected a host after ://"));
  EXPECT_TRUE(engine::log_contains("share_links/c.d left out: expected an http:// or https:// link"));
}

}  // namespace
}  // namespace services
