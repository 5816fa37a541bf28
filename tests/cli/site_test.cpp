// wirlo site: the samples' site page by page against wirlo show and wirlo
// thread, its links along the sample chains, byte-identical runs, a second
// run that keeps what did not change and removes the pages of posts that
// are gone, damaged issues left out, foreign directories left alone,
// text that could be markup, and the new tree given up whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "platform/files/site_tree.h"
#include "support/screen_test.h"
#include "support/wirlo_run.h"
#include "tools/lib/issue_writer.h"
#include "tools/lib/samples.h"

namespace {

namespace fs = std::filesystem;

using SiteRun = WirloRun;

SiteRun Wirlo(const std::vector<std::string>& args) { return RunWirloMain(args, {"--charset=utf-8"}); }

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every file of a tree with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadFile(e.path());
  return files;
}

// The text of an element's content with the tags taken out and the
// entities the pages write turned back.
std::string Unmarked(std::string html) {
  html = std::regex_replace(html, std::regex("<[^>]*>"), "");
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities) {
    std::string out;
    for (std::size_t at = 0;;) {
      const std::size_t hit = html.find(from, at);
      out += html.substr(at, hit - at);
      if (hit == std::string::npos) break;
      out += to;
      at = hit + std::strlen(from);
    }
    html = out;
  }
  return html;
}

// The content of the first <pre class="screen"> of a page.
// The screen of a post's page against what wirlo show writes: the page
// heads its lines with the viewer's header row (the label first), show
// with its mail header; the lines below are the same.
void ExpectScreenIsShown(const std::string& page, const std::string& label, const std::string& shown);

std::string ScreenText(const std::string& page) {
  const std::size_t open = page.find("<pre class=\"screen\">");
  const std::size_t close = page.find("</pre>", open);
  if (open == std::string::npos || close == std::string::npos) return "";
  const std::size_t from = open + std::strlen("<pre class=\"screen\">");
  return Unmarked(page.substr(from, close - from));
}

void ExpectScreenIsShown(const std::string& page, const std::string& label, const std::string& shown) {
  const std::string screen = ScreenText(page);
  EXPECT_EQ(screen.substr(0, label.size() + 2), label + "  ");
  const std::size_t body = shown.find("\n\n");
  ASSERT_NE(body, std::string::npos) << shown;
  EXPECT_EQ(screen.substr(screen.find('\n') + 1), shown.substr(body + 2));
}

// The target of the link with this data-key, "" when there is none.
std::string KeyLink(const std::string& page, const std::string& key) {
  std::smatch m;
  const std::regex link("<a href=\"([^\"]*)\"[^>]* data-key=\"" + key + "\"");
  return std::regex_search(page, m, link) ? m[1].str() : "";
}

// A link relative to the page's folder, made relative to the site.
std::string FromSite(const std::string& page_path, const std::string& href) {
  return (fs::path(page_path).parent_path() / href).lexically_normal().string();
}

class SiteTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    fs::create_directories("archive");
    fs::create_directories("odd");
    for (const auto& [name, files] : BuildSampleArchive()) ASSERT_TRUE(WriteIssue(name, files, "archive"));
  }
  SiteRun Site(std::vector<std::string> more = {}) {
    std::vector<std::string> args{"-C", "archive", "site", "site"};
    args.insert(args.end(), more.begin(), more.end());
    return Wirlo(args);
  }
};

TEST_F(SiteTest, EveryPostHasItsPageWithTheTextWirloShowWrites) {
  const SiteRun r = Site();
  ASSERT_EQ(r.status, kCliFound) << r.err;
  EXPECT_EQ(r.err, "");
  const std::map<std::string, std::string> site = Tree("site");
  // Every post, by the label grep gives, at the URL the label gives.
  std::istringstream in(Wirlo({"-C", "archive", "list", "1997-01", "1997-02", "1997-03"}).out);
  int posts = 0;
  for (std::string line; std::getline(in, line);) {
    const std::string label = line.substr(0, line.find(' '));
    SCOPED_TRACE(label);
    const std::size_t cut = label.find('-', 5);
    const std::string path = label.substr(0, cut) + "/" + label.substr(cut + 1) + ".html";
    ASSERT_TRUE(site.contains(path)) << path;
    ExpectScreenIsShown(site.at(path), label, Wirlo({"-C", "archive", "show", label}).out);
    ++posts;
  }
  EXPECT_EQ(posts, 265 + 300 + 459);
  for (const char* p : {"index.html", "search.html", "wirlo.css", "wirlo.js", "s/m.js", "s/f.js",
                        "1997-01/index.html", "1997-03/1000.html", "t/1997-01-1000-008.html", "p/NETZKATZE.html"})
    EXPECT_TRUE(site.contains(p)) << p;
  // Every page is UTF-8, German, and its relative links all lead to files
  // of the site.
  const std::regex href("(?:href|src)=\"([^\"#]*)[\"#]");
  for (const auto& [path, bytes] : site) {
    if (!path.ends_with(".html")) continue;
    SCOPED_TRACE(path);
    ASSERT_NE(bytes.find("<html lang=\"de\">"), std::string::npos);
    ASSERT_NE(bytes.find("<meta charset=\"utf-8\">"), std::string::npos);
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), href), end; it != end; ++it) {
      const std::string target = (*it)[1].str();
      if (target.empty() || target.starts_with("data:")) continue;
      ASSERT_EQ(target.find(':'), std::string::npos) << target;  // nothing leaves the folder
      ASSERT_TRUE(site.contains(FromSite(path, target))) << target;
    }
  }
}

TEST_F(SiteTest, TheChainLinksAndThreadPagesFollowTheSampleChains) {
  ASSERT_EQ(Site().status, kCliFound);
  const std::map<std::string, std::string> site = Tree("site");
  auto page = [&](const std::string& label) {
    const std::size_t cut = label.find('-', 5);
    return label.substr(0, cut) + "/" + label.substr(cut + 1) + ".html";
  };
  // < from post to post, as the sample chains run; "" where the walk ends.
  const struct {
    const char* from;
    const char* back;
    const char* first_answer;
  } cases[] = {
      {"1997-03-1000-015", "1997-02-1000-012", ""},
      {"1997-02-1000-012", "1997-01-1000-008", "1997-03-1000-015"},
      {"1997-01-1000-014", "", "1997-02-1000-011"},
      {"1997-01-1000-013", "", ""},
      {"1997-02-1000-014", "", ""},           // a blank reference
      {"1997-02-1000-015", "", "1997-03-1000-017"},  // 1997-01 has no 1000-020
      {"1997-03-1000-020", "1997-03-1000-021", "1997-03-1000-021"},  // they answer each other
      {"1997-02-2120-004", "1997-01-2120-001", ""},
      {"1997-03-9000-004", "", "1997-03-9000-006"},
      {"1997-01-9000-009", "1997-01-9000-001", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    const std::string from = page(c.from);
    ASSERT_TRUE(site.contains(from));
    const std::string back = KeyLink(site.at(from), "&lt;");
    EXPECT_EQ(back.empty() ? "" : FromSite(from, back), *c.back ? page(c.back) : "");
    const std::string answer = KeyLink(site.at(from), "&gt;");
    EXPECT_EQ(answer.empty() ? "" : FromSite(from, answer), *c.first_answer ? page(c.first_answer) : "");
  }
  // The thread page holds the posts wirlo thread lists, in its order; a
  // ring of answers is one page, begun at its first post in the archive.
  for (const char* label : {"1997-03-1000-015", "1997-01-1000-014", "1997-03-1000-020", "1997-03-1000-021",
                            "1997-02-2120-004"}) {
    SCOPED_TRACE(label);
    const std::string from = page(label);
    const std::string thread = FromSite(from, KeyLink(site.at(from), "t"));
    ASSERT_TRUE(site.contains(thread)) << thread;
    std::vector<std::string> want, got;
    std::istringstream lines(Wirlo({"-C", "archive", "thread", label}).out);
    for (std::string line; std::getline(lines, line);) {
      const std::size_t at = line.find_first_not_of(" *");  // * marks the post asked about
      want.push_back(line.substr(at, line.find(' ', at) - at));
    }
    if (std::string(label).starts_with("1997-03-1000-02")) want = {"1997-03-1000-020", "1997-03-1000-021"};
    const std::string& t = site.at(thread);
    const std::regex item("<li class=\"d\\d+\" id=\"b([^\"]+)\">");
    for (std::sregex_iterator it(t.begin(), t.end(), item), end; it != end; ++it) got.push_back((*it)[1].str());
    EXPECT_EQ(got, want);
  }
}

TEST_F(SiteTest, RunsAreByteIdenticalAndASecondRunKeepsWhatDidNotChange) {
  ASSERT_EQ(Site().status, kCliFound);
  const std::map<std::string, std::string> first = Tree("site");
  struct stat before {};
  ASSERT_EQ(stat("site/1997-01/1000-001.html", &before), 0);
  const SiteRun again = Site();
  ASSERT_EQ(again.status, kCliFound);
  EXPECT_EQ(again.out, "site: 0 files written, " + std::to_string(first.size()) + " kept, 0 removed\n");
  EXPECT_EQ(Tree("site"), first);
  struct stat after {};
  ASSERT_EQ(stat("site/1997-01/1000-001.html", &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the very file, not a copy
  // Nothing is left beside the site.
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_FALSE(e.path().filename().string().starts_with(".site.wirlo-")) << e.path();

  // An issue fewer: its pages go, the others stay where they are.
  fs::remove("archive/1997-03.DBF");
  fs::remove("archive/1997-03.DBT");
  const SiteRun fewer = Site();
  ASSERT_EQ(fewer.status, kCliFound) << fewer.err;
  const std::map<std::string, std::string> now = Tree("site");
  EXPECT_FALSE(fs::exists("site/1997-03"));
  std::size_t gone = 0, same = 0;
  for (const auto& [path, bytes] : first) {
    if (!now.contains(path)) ++gone;
    else if (now.at(path) == bytes) ++same;
  }
  EXPECT_GT(gone, 459u);
  EXPECT_GT(same, 0u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(fewer.out, m, std::regex("site: (\\d+) files written, (\\d+) kept, (\\d+) removed\n")));
  EXPECT_EQ(std::stoul(m[2].str()), same);
  EXPECT_EQ(std::stoul(m[3].str()), gone);
  EXPECT_EQ(std::stoul(m[1].str()) + std::stoul(m[2].str()), now.size());
}

TEST_F(SiteTest, ASiteOfSomeIssuesLinksOnlyToItsOwnPages) {
  const SiteRun r = Site({"1997-02", "1997-03"});
  ASSERT_EQ(r.status, kCliFound) << r.err;
  EXPECT_FALSE(fs::exists("site/1997-01"));
  const std::string p = ReadFile("site/1997-02/1000-012.html");
  EXPECT_EQ(KeyLink(p, "&lt;"), "");
  EXPECT_NE(p.find("1997-01-1000-008 (nicht im Archiv)"), std::string::npos);
  EXPECT_EQ(Site({"1997-09"}).err, "wirlo: 1997-09: no such issue in archive\n");
}

TEST_F(SiteTest, DamagedIssuesAreNamedAndLeftOutAndTheOthersWritten) {
  IssueFiles damaged = BuildIssue({SamplePost{}});
  damaged.dbf[10] = 12;
  damaged.dbf[11] = 0;
  ASSERT_TRUE(WriteIssue("1997-04", damaged, "archive"));
  const SiteRun r = Site();
  EXPECT_EQ(r.status, kCliError);
  EXPECT_EQ(r.err,
            "wirlo: archive/1997-04.DBF: records of 12 bytes, an issue's have at least 332: not an issue of the "
            "forum: left out of the site\n");
  EXPECT_TRUE(fs::exists("site/1997-03/1000-015.html"));
  EXPECT_FALSE(fs::exists("site/1997-04"));
}

TEST_F(SiteTest, ADirectoryThatIsNoSiteIsNeverReplaced) {
  fs::create_directories("mine");
  dir()->Write("mine/letter.txt", "keep me");
  dir()->Write("plain", "a file");
  const struct {
    const char* dir;
    const char* reason;
  } cases[] = {
      {"mine", "mine: not empty and not a site written by wirlo site; give a new or an empty directory"},
      {"plain", "plain: not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    const SiteRun r = Wirlo({"-C", "archive", "site", c.dir});
    EXPECT_EQ(r.status, kCliError);
    EXPECT_EQ(r.err, std::string("wirlo: ") + c.reason + "\n");
  }
  EXPECT_EQ(dir()->Read("mine/letter.txt"), "keep me");
  EXPECT_EQ(dir()->Read("plain"), "a file");
  // An empty directory is taken.
  fs::create_directories("empty");
  EXPECT_EQ(Wirlo({"-C", "archive", "site", "empty"}).status, kCliFound);
  EXPECT_TRUE(fs::exists("empty/index.html"));
}

TEST_F(SiteTest, TextThatLooksLikeMarkupStaysText) {
  SamplePost p;
  p.type = 'F';
  p.pseudonym = "<b>Ich</b> & \"du\" ../..";
  p.topic = "<script>alert(1)</script>";
  p.text = "Ein <img src=x onerror=alert(1)> & &amp; im Text\r\n";
  SamplePost q = p;
  q.number = 2;
  q.pseudonym = "/etc/passwd";
  ASSERT_TRUE(WriteIssue("1998-01", BuildIssue({p, q}), "odd"));
  ASSERT_EQ(Wirlo({"-C", "odd", "site", "site"}).status, kCliFound);
  const std::map<std::string, std::string> site = Tree("site");
  for (const auto& [path, bytes] : site) {
    SCOPED_TRACE(path);
    // The search's data is text the script puts into the page as text.
    if (path.ends_with(".html")) {
      EXPECT_EQ(bytes.find("<script>alert"), std::string::npos);
      EXPECT_EQ(bytes.find("<img"), std::string::npos);
      EXPECT_EQ(bytes.find("<b>Ich"), std::string::npos);
    }
    // Pseudonyms make file names of letters, digits, "-" and "_XX" only.
    EXPECT_TRUE(std::regex_match(path, std::regex("[A-Za-z0-9_./-]+"))) << path;
    EXPECT_EQ(path.find(".."), std::string::npos);
  }
  EXPECT_TRUE(site.contains("p/_3CB_3EICH_3C_2FB_3E_26_22DU_22_2E_2E_2F_2E_2E.html"));
  EXPECT_TRUE(site.contains("p/_2FETC_2FPASSWD.html"));
  const std::string post = site.at("1998-01/1000-001.html");
  EXPECT_NE(post.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  ExpectScreenIsShown(post, "1998-01-1000-001", Wirlo({"-C", "odd", "show", "1998-01-1000-001"}).out);
}

TEST_F(SiteTest, ATreeGivenUpLeavesTheOldOneWhole) {
  ASSERT_EQ(Site().status, kCliFound);
  const std::map<std::string, std::string> before = Tree("site");
  {
    SiteTree t;
    std::string problem;
    ASSERT_TRUE(SiteTreeBegin("site", &t, &problem)) << problem;
    ASSERT_TRUE(SiteTreePut(&t, "index.html", "half a site", &problem));
    ASSERT_TRUE(fs::exists(t.build_dir));
  }  // gone unfinished, as a failed run goes
  EXPECT_EQ(Tree("site"), before);
  for (const auto& e : fs::directory_iterator("."))
    EXPECT_FALSE(e.path().filename().string().starts_with(".site.wirlo-")) << e.path();
  // One left by a process that is gone is removed by the next run.
  fs::create_directories(".site.wirlo-999999999-abcdef/x");
  ASSERT_EQ(Site().status, kCliFound);
  EXPECT_FALSE(fs::exists(".site.wirlo-999999999-abcdef"));
}

}  // namespace
