// Files replaced whole: the new bytes take the target's name only once
// they are all written and synced; a failed or abandoned write, or a stop
// signal's removal of the temporary files, leaves the target as it was and
// nothing beside it. A replaced file keeps its permissions; a link is
// written through.
#include "terminal/replaced_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "terminal/temporary_files.h"

namespace zamborix {
namespace {

class Folder {
 public:
  Folder() {
    char name[] = "/tmp/zamborix-replaced-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  size_t entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                             std::filesystem::directory_iterator()));
  }

 private:
  std::string path_;
};

std::string text_of(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t mode_of(const std::string& path) {
  struct stat s {};
  stat(path.c_str(), &s);
  return s.st_mode & 07777;
}

TEST(ReplacedFile, ANewFileAndAReplacedOneKeepTheirPermissions) {
  Folder folder;
  const std::string fresh = folder.file("new.svg");
  ReplacedFile file;
  ASSERT_EQ(file.open(fresh), "");
  ASSERT_EQ(file.write("<svg/>\n"), "");
  ASSERT_EQ(file.commit(), "");
  EXPECT_EQ(text_of(fresh), "<svg/>\n");
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(mode_of(fresh), 0666 & ~mask);

  chmod(fresh.c_str(), 0640);
  ReplacedFile again;
  ASSERT_EQ(again.open(fresh), "");
  ASSERT_EQ(again.write("new\n"), "");
  ASSERT_EQ(again.commit(), "");
  EXPECT_EQ(text_of(fresh), "new\n");
  EXPECT_EQ(mode_of(fresh), 0640u);
  EXPECT_EQ(folder.entries(), 1u);
}

TEST(ReplacedFile, ALinkIsWrittenThroughAndAFolderOrALinkToNothingIsRefused) {
  Folder folder;
  const std::string real = folder.file("real.gpkg");
  std::ofstream(real) << "old";
  const std::string link = folder.file("link.gpkg");
  ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
  ReplacedFile file;
  ASSERT_EQ(file.open(link), "");
  ASSERT_EQ(file.write("new"), "");
  ASSERT_EQ(file.commit(), "");
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(text_of(real), "new");

  std::filesystem::create_directory(folder.file("dir.svg"));
  EXPECT_EQ(ReplacedFile().open(folder.file("dir.svg")), "a folder, not a file");
  ASSERT_EQ(symlink(folder.file("nowhere").c_str(), folder.file("dangling.svg").c_str()), 0);
  EXPECT_EQ(ReplacedFile().open(folder.file("dangling.svg")), "a symbolic link that points nowhere");
  EXPECT_EQ(ReplacedFile().open(folder.file("none/x.svg")),
            "cannot be written (No such file or directory)");
}

TEST(ReplacedFile, AFailedOrAbandonedWriteOrAStopLeavesTheOldFileAndNothingBeside) {
  Folder folder;
  const std::string target = folder.file("keep.geojson");
  std::ofstream(target) << "the old file";
  {
    ReplacedFile abandoned;
    ASSERT_EQ(abandoned.open(target), "");
    ASSERT_EQ(abandoned.write("half"), "");
  }
  EXPECT_EQ(text_of(target), "the old file");
  EXPECT_EQ(folder.entries(), 1u);

  // A disk that takes no more than 1 KiB of a file.
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit before {};
  getrlimit(RLIMIT_FSIZE, &before);
  struct rlimit small = before;
  small.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string failure;
  {
    ReplacedFile full;
    ASSERT_EQ(full.open(target), "");
    failure = full.write(std::string(4096, 'x'));
  }
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(failure, "File too large");
  EXPECT_EQ(text_of(target), "the old file");
  EXPECT_EQ(folder.entries(), 1u);

  // What a stop signal does: every registered temporary file removed.
  ReplacedFile stopped;
  ASSERT_EQ(stopped.open(target), "");
  ASSERT_EQ(folder.entries(), 2u);
  remove_temporary_files();
  EXPECT_EQ(folder.entries(), 1u);
  EXPECT_NE(stopped.commit(), "");  // its temporary file is gone: nothing replaced
  EXPECT_EQ(text_of(target), "the old file");
}

}  // namespace
}  // namespace zamborix
