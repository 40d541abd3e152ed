// What a file put where the game expects one can do to a read: a link to /dev/zero, a FIFO, a folder, a
// file over its kind's cap or one that leads out of its folder is refused with words for the log, at once.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder_ with one entry of each kind a read may meet. outside.txt lies
// beside folder_ under root_, so links can lead out of the folder and still end at a file the test
// owns.
class FileReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() / ("throng_file_read_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        folder_ = root_ / "art";
        fs::create_directories(folder_);
        std::ofstream(folder_ / "ten.txt") << "0123456789";
        std::ofstream(folder_ / "empty.txt");
        std::ofstream(root_ / "outside.txt") << "secret";
        fs::create_symlink("/dev/zero", folder_ / "zero.txt");
        // A relative link target counts from the link's own folder: "ten.txt" stays in folder_,
        // while "../outside.txt" ends in root_.
        fs::create_symlink("gone.txt", folder_ / "dangling.txt");
        fs::create_symlink("ten.txt", folder_ / "inside_link.txt");
        fs::create_symlink("../outside.txt", folder_ / "relative_out.txt");
        // The same target without any "..", so looking for dots in the link would not be enough to
        // refuse it.
        fs::create_symlink(root_ / "outside.txt", folder_ / "absolute_out.txt");
        ASSERT_EQ(::mkfifo((folder_ / "fifo.txt").c_str(), 0644), 0);
        fs::create_directories(folder_ / "folder.txt");
    }
    // remove_all deletes links themselves and does not follow them, so /dev/zero is not touched.
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_, folder_;
};

TEST_F(FileReadTest, OnlyARegularFileWithinItsCapIsRead)
{
    // The cap is inclusive: the ten bytes of ten.txt pass at 10 and are refused at 9. An empty
    // fragment matches any text, so rows that read well check the fault and the contents only.
    struct Case {
        const char* name;
        size_t cap;
        FileFault fault;
        const char* what; // part of the words for the log
        const char* text; // what is read when it is read
    } cases[] = {
        {"ten.txt", 10, FileFault::None, "", "0123456789"},
        {"empty.txt", 10, FileFault::None, "", ""},
        {"inside_link.txt", 10, FileFault::None, "", "0123456789"},
        {"ten.txt", 9, FileFault::TooLarge, "is 10 bytes, more than the 9 bytes a file of its kind may hold", ""},
        {"missing.txt", 10, FileFault::Missing, "does not exist", ""},
        {"dangling.txt", 10, FileFault::Missing, "does not exist", ""},
        {"zero.txt", 1u << 20, FileFault::NotAFile, "is a character device, not a regular file", ""},
        {"fifo.txt", 1u << 20, FileFault::NotAFile, "is a FIFO, not a regular file", ""},
        {"folder.txt", 1u << 20, FileFault::NotAFile, "is a folder, not a regular file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " capped at " + std::to_string(c.cap));
        // Starts filled to show that the read replaces the old text, and that a refusal or an
        // empty file leaves it empty.
        std::string text = "left over";
        // Without a folder argument links are followed anywhere, so zero.txt is judged by the
        // device it points to.
        const FileProblem problem = ReadFileCapped(folder_ / c.name, c.cap, text);
        EXPECT_EQ(problem.fault, c.fault);
        EXPECT_NE(problem.what.find(c.what), std::string::npos) << problem.what;
        EXPECT_EQ(text, c.text);
    }
}

// /proc's files say they are empty; they are read to the end, and one that runs past the cap is refused.
TEST_F(FileReadTest, AFileIsReadToItsEndNotToTheSizeItClaims)
{
    std::string text;
    ASSERT_EQ(fs::file_size("/proc/self/status"), 0u);
    // A FileProblem converts to true when there is a fault, so false here means the read
    // succeeded.
    EXPECT_FALSE(ReadFileCapped("/proc/self/status", 1u << 20, text));
    EXPECT_NE(text.find("Pid:"), std::string::npos);
    // The claimed size of 0 is under the cap, so the refusal can come only from counting bytes
    // while reading; the part already read is thrown away.
    const FileProblem problem = ReadFileCapped("/proc/self/status", 64, text);
    EXPECT_EQ(problem.fault, FileFault::TooLarge);
    EXPECT_NE(problem.what.find("still growing past that"), std::string::npos) << problem.what;
    EXPECT_TRUE(text.empty());
}

TEST_F(FileReadTest, ALinkIsFollowedOnlyWhileItStaysInItsFolder)
{
    // Leading out is reported ahead of the kind of file: zero.txt is now OutsideFolder, while
    // fifo.txt, which lies in the folder, is still NotAFile. The path through ".." begins with
    // folder_ as text, so comparing prefixes would let it pass.
    struct Case {
        fs::path file;
        FileFault fault;
    } cases[] = {
        {folder_ / "ten.txt", FileFault::None},
        {folder_ / "inside_link.txt", FileFault::None},
        {folder_ / "relative_out.txt", FileFault::OutsideFolder},
        {folder_ / "absolute_out.txt", FileFault::OutsideFolder},
        {folder_ / ".." / "outside.txt", FileFault::OutsideFolder},
        {root_ / "outside.txt", FileFault::OutsideFolder},
        {folder_ / "zero.txt", FileFault::OutsideFolder},
        {folder_ / "fifo.txt", FileFault::NotAFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string text;
        const FileProblem problem = ReadFileCapped(c.file, 1u << 20, text, folder_);
        EXPECT_EQ(problem.fault, c.fault) << problem.what;
        if (c.fault == FileFault::OutsideFolder) {
            EXPECT_NE(problem.what.find("leads out of its folder " + folder_.string()), std::string::npos);
        }
        EXPECT_EQ(text.empty(), c.fault != FileFault::None);
    }

    // A writer opening through a link that leads out never reaches (or truncates) the target.
    const int fd = OpenInFolder(folder_, folder_ / "absolute_out.txt", O_RDWR | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(fd, -1);
    EXPECT_EQ(errno, EXDEV);
    // Still the six bytes of "secret"; had the open reached the file, O_TRUNC would have left 0.
    EXPECT_EQ(fs::file_size(root_ / "outside.txt"), 6u);
    // Creating a new file inside the folder must still work, so the refusal above is due to the
    // link and not to O_CREAT.
    const int made = OpenInFolder(folder_, folder_ / "new.txt", O_RDWR | O_CREAT, 0644);
    EXPECT_GE(made, 0);
    ::close(made);
    EXPECT_TRUE(fs::is_regular_file(folder_ / "new.txt"));
}

TEST_F(FileReadTest, TheLogLineNamesTheFileTheFaultAndWhatFollows)
{
    std::string text;
    LogCapture log;
    // The result has the opposite sense of ReadFileCapped's: true means the text was read.
    EXPECT_FALSE(ReadFileOrLog(folder_ / "fifo.txt", 100, text, "MeshFile", "no meshes read"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Lines()[0].text,
              "[MeshFile] " + (folder_ / "fifo.txt").string() + ": is a FIFO, not a regular file; no meshes read");
    // The {} names no folder to stay in, and the final true marks the file as optional: the call
    // still returns false, but a missing file adds no line.
    EXPECT_FALSE(ReadFileOrLog(folder_ / "missing.txt", 100, text, "Preferences", "", {}, true));
    EXPECT_EQ(log.Lines().size(), 1u) << "an optional file that is not there is no fault";
    EXPECT_TRUE(ReadFileOrLog(folder_ / "ten.txt", 100, text, "MeshFile", "no meshes read"));
    EXPECT_EQ(text, "0123456789");
}

} // namespace
} // namespace engine
