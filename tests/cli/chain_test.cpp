// The archive's chains: the post an answer answers and the answers of a
// post on the sample chains, the walk back, references into a folder of
// their own when issues share a name, and the chains of the whole archive,
// where every post stands once, under the post it answers.
#include "cli/chain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "issue/post_names.h"
#include "support/screen_test.h"
#include "tools/lib/issue_writer.h"
#include "tools/lib/samples.h"

namespace {

class ChainTest : public ScreenTest {
 protected:
  // The model of the archive in dir; the issues that cannot be read fail.
  void Load(const std::string& dir, bool recursive = false) {
    archive_ = FindArchive(dir, recursive);
    LoadChains(archive_, &model_, [](const std::string& why) { ADD_FAILURE() << why; });
  }
  ChainPost At(const std::string& issue_label, uint16_t category, uint16_t number) {
    std::string problem;
    const int k = LabelIssue(archive_, issue_label, &problem);
    EXPECT_GE(k, 0) << problem;
    return ChainFind(model_, k, category, number);
  }
  std::string Label(ChainPost p) {
    if (p == kNoChainPost) return "none";
    const ChainNode& n = model_.Node(p);
    return archive_.issues[static_cast<std::size_t>(model_.IssueOf(p))].label + "-" +
           PostNumberText(n.category, n.number);
  }

  Archive archive_;
  ChainModel model_;
};

TEST_F(ChainTest, TheSampleChainsBackAndForward) {
  for (const auto& [name, files] : BuildSampleArchive()) ASSERT_TRUE(WriteIssue(name, files));
  Load(".");
  EXPECT_EQ(Label(ChainAnswered(model_, At("1997-03", 1000, 15))), "1997-02-1000-012");
  EXPECT_EQ(Label(ChainAnswered(model_, At("1997-01", 1000, 8))), "none");  // a question
  std::vector<std::string> answers;
  for (ChainPost p : ChainAnswers(model_, At("1997-01", 1000, 14))) answers.push_back(Label(p));
  EXPECT_EQ(answers, (std::vector<std::string>{"1997-02-1000-011", "1997-03-1000-016"}));
  bool missing = true;
  EXPECT_EQ(Label(ChainRoot(model_, At("1997-03", 1000, 15), &missing)), "1997-01-1000-008");
  EXPECT_FALSE(missing);
  EXPECT_EQ(Label(ChainRoot(model_, At("1997-02", 1000, 14), &missing)), "1997-02-1000-014");
  EXPECT_TRUE(missing);
  EXPECT_EQ(Label(ChainRoot(model_, At("1997-03", 1000, 20))), "1997-03-1000-021");
  // A post the model names has its header read back from its record.
  ChainRecords records;
  PostHeader h;
  std::string date, problem;
  ASSERT_TRUE(ChainHeader(model_, records, At("1997-03", 1000, 15), &h, &date, &problem)) << problem;
  EXPECT_EQ(ReferenceLabel(h), "1997-02-1000-012");
  EXPECT_EQ(date, "1997-03-15");
}

// Every chain of the archive: each post once, a post at depth d under the
// last post of depth d - 1 before it, which is the post it answers; the
// ring of 1997-03-1000-020 and -021 cut before its first post.
TEST_F(ChainTest, EveryChainOfTheArchiveHoldsEveryPostOnce) {
  for (const auto& [name, files] : BuildSampleArchive()) ASSERT_TRUE(WriteIssue(name, files));
  Load(".");
  std::vector<int> seen(model_.nodes.size(), 0);
  std::vector<ChainPost> above;  // the last post of each depth
  std::map<std::string, std::string> root_of;
  std::string root;
  EachChain(model_, [&](ChainPost p, int depth) {
    ++seen[p];
    ASSERT_LE(static_cast<std::size_t>(depth), above.size());
    above.resize(static_cast<std::size_t>(depth));
    if (depth == 0) {
      root = Label(p);
    } else {
      EXPECT_EQ(ChainAnswered(model_, p), above.back()) << Label(p);
    }
    above.push_back(p);
    root_of[Label(p)] = root;
  });
  for (std::size_t p = 0; p < seen.size(); ++p) EXPECT_EQ(seen[p], 1) << Label(static_cast<ChainPost>(p));
  EXPECT_EQ(root_of["1997-03-1000-015"], "1997-01-1000-008");
  EXPECT_EQ(root_of["1997-03-1000-020"], "1997-03-1000-020");
  EXPECT_EQ(root_of["1997-03-1000-021"], "1997-03-1000-020");
  EXPECT_EQ(root_of["1997-03-1000-017"], "1997-02-1000-015");
}

// Two year folders that each hold a 1997-01: an answer refers to the
// issue of its own folder, and labels name the folder.
TEST_F(ChainTest, AReferenceStaysInItsFolderWhenIssuesShareAName) {
  SamplePost question;
  question.type = 'F';
  question.text = "Frage";
  SamplePost answer = question;
  answer.type = 'A';
  answer.ref_year = 97;
  answer.ref_issue = 1;
  answer.ref_category = 1000;
  answer.ref_number = 1;
  for (const char* folder : {"zek/a", "zek/b"}) {
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteIssue("1997-01", BuildIssue({question}), folder));
    ASSERT_TRUE(WriteIssue("1997-02", BuildIssue({answer}), folder));
  }
  Load("zek", true);
  EXPECT_EQ(Label(ChainAnswered(model_, At("a/1997-02", 1000, 1))), "a/1997-01-1000-001");
  EXPECT_EQ(Label(ChainAnswered(model_, At("b/1997-02", 1000, 1))), "b/1997-01-1000-001");
  std::vector<std::string> answers;
  for (ChainPost p : ChainAnswers(model_, At("b/1997-01", 1000, 1))) answers.push_back(Label(p));
  EXPECT_EQ(answers, std::vector<std::string>{"b/1997-02-1000-001"});
}

}  // namespace
