// The capture's files take their names all together or not at all.
#include "capture/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(capture::OutputFile& file, std::string_view text) {
    file.write({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// When the second file cannot take its name, the first gives its name back: the file it
// replaced is there again, and nothing of the capture is left once its files are gone.
TEST(OutputFiles, ARenameThatFailsTakesBackTheOthers) {
    const support::TempDir folder;
    const fs::path first = folder.path() / "first";
    const fs::path later = folder.path() / "later";
    fs::create_directory(later);
    std::ofstream(first) << "old";
    {
        capture::OutputFile replacing(first.string());
        capture::OutputFile fresh((later / "second").string());
        put(replacing, "new");
        put(fresh, "new");
        fs::remove_all(later);  // the second file's folder goes away before the end
        capture::OutputFile* files[] = {&replacing, &fresh};
        EXPECT_THROW(capture::commitAll(files), capture::CaptureError);
        EXPECT_EQ(contents(first), "old");
    }
    EXPECT_EQ(contents(first), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);

    capture::OutputFile again(first.string());
    put(again, "new");
    capture::OutputFile* files[] = {&again};
    capture::commitAll(files);
    EXPECT_EQ(contents(first), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// Something other than a file that takes an output's name during the capture (a folder here)
// is never moved away: the capture fails, and the folder stays as it was.
TEST(OutputFiles, AFolderThatTakesTheNameStaysAndTheCommitFails) {
    const support::TempDir folder;
    const fs::path name = folder.path() / "show.raw";
    {
        capture::OutputFile file(name.string());
        put(file, "new");
        fs::create_directory(name);
        std::ofstream(name / "inside") << "kept";
        capture::OutputFile* files[] = {&file};
        EXPECT_THROW(capture::commitAll(files), capture::CaptureError);
    }
    EXPECT_EQ(contents(name / "inside"), "kept");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

}  // namespace
