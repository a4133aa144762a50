/*
 * Builds a blank image file, formats it as FAT and mounts it on a folder by running external
 * programs. Unavailable is the check to make beforehand. The constructor does the work and records
 * the outcome in mounted_, which Unmount and the destructor go by.
 */
#include "tests/support/fat_mount.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace tavelin::test {
namespace {

constexpr const char* kMkfs = "/usr/sbin/mkfs.vfat";
constexpr const char* kFusefat = "/usr/bin/fusefat";
constexpr const char* kFusermount = "/usr/bin/fusermount";
constexpr std::uintmax_t kImageSize = 32 << 20;

// Runs a program with its output thrown away; true when it exits with 0.
bool Run(std::vector<std::string> args) {
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit ends the child without running the exit handlers
        // and stream flushes it inherited from the test program.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsMountPoint(const std::filesystem::path& folder) {
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        // The spaces on both sides make a whole field match, so a mount on /tmp/a/stick2 does not
        // count as /tmp/a/stick.
        if (line.find(" " + folder.string() + " ") != std::string::npos) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> FatMount::Unavailable() {
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse";
    for (const char* program : {kMkfs, kFusefat, kFusermount}) {
        if (access(program, X_OK) != 0) return std::string(program) + " is missing";
    }
    return std::nullopt;
}

FatMount::FatMount(const TempDir& dir) : image_(dir / "stick.img"), folder_(dir / "stick") {
    std::filesystem::create_directory(folder_);
    std::ofstream(image_).close();  // made, so that it can be sized
    std::filesystem::resize_file(image_, kImageSize);
    // Each step runs only if the one before succeeded, and the mount table has the last word.
    mounted_ = Run({kMkfs, image_.string()}) &&
               Run({kFusefat, "-o", "rw+", image_.string(), folder_.string()}) &&
               IsMountPoint(folder_);
}

void FatMount::Unmount() {
    if (mounted_) Run({kFusermount, "-u", folder_.string()});
    // Cleared so that the destructor does not unmount a second time.
    mounted_ = false;
}

FatMount::~FatMount() { Unmount(); }

}  // namespace tavelin::test
