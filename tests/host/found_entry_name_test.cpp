// The Linux file layer gives the whole name of a search's entry, however
// long, where the search entry itself holds only 12 bytes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

class FoundEntryNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/foundname.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root_ = folder;
  }
  void TearDown() override {
    for (const std::string& file : files_) std::remove(file.c_str());
    rmdir(root_.c_str());
  }
  void addFile(const std::string& name) {
    const std::string path = root_ + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    files_.push_back(path);
  }
  std::string root_;
  std::vector<std::string> files_;
};

TEST_F(FoundEntryNameTest, EachEntryOfASearchIsGivenWhole) {
  const std::string longName(200, 'n');
  addFile(longName + ".txt");
  addFile("b.txt");
  platform::DirEntry entry{};
  char name[256];
  ASSERT_EQ(platform::findFirst((root_ + "/*.TXT").c_str(), platform::FileAttr::FilesOnly, entry), 0);
  EXPECT_STREQ(entry.name, "b.txt");  // byte order: "b" before "n"
  ASSERT_TRUE(platform::foundEntryName(name, sizeof name));
  EXPECT_STREQ(name, "b.txt");
  ASSERT_EQ(platform::findNext(entry), 0);
  EXPECT_EQ(std::string(entry.name), longName.substr(0, 12));
  ASSERT_TRUE(platform::foundEntryName(name, sizeof name));
  EXPECT_EQ(std::string(name), longName + ".txt");
  // Too small a buffer: nothing written.
  char small[204] = "unchanged";
  EXPECT_FALSE(platform::foundEntryName(small, sizeof small));
  EXPECT_STREQ(small, "unchanged");
  // After the end of the search there is no entry.
  EXPECT_NE(platform::findNext(entry), 0);
  EXPECT_FALSE(platform::foundEntryName(name, sizeof name));
  EXPECT_NE(platform::findFirst((root_ + "/*.NONE").c_str(), platform::FileAttr::FilesOnly, entry), 0);
  EXPECT_FALSE(platform::foundEntryName(name, sizeof name));
}

TEST_F(FoundEntryNameTest, BothSlashesSeparateDirectories) {
  EXPECT_TRUE(platform::isDirectorySeparator('/'));
  EXPECT_TRUE(platform::isDirectorySeparator('\\'));
  EXPECT_FALSE(platform::isDirectorySeparator(':'));
  EXPECT_FALSE(platform::isDirectorySeparator('.'));
}

}  // namespace
