// Speech through the espeak-ng program. Its output is deterministic for fixed text, voice, pitch,
// speed and amplitude, so the clips built from it are too.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Synth.h"

// Runs espeak-ng as a child process and returns the samples of the sound file it writes. Speak
// gathers the settings into an argument list, sends the child's output to a log, waits for it to
// exit and only then reads the sound. Both files live in a TempDir, so they last until Speak
// returns or throws, and the samples have to be loaded before that.
extern char** environ;

namespace lh::sfx {
namespace {

// A private temporary folder, removed with everything in it.
class TempDir {
public:
    explicit TempDir(const std::string& file) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lh-sfx-XXXXXX").string();
        // mkdtemp overwrites the trailing X characters in place, which is why it gets the string's
        // own buffer; afterwards the pattern holds the real folder name.
        if (!mkdtemp(pattern.data())) throw RecipeError(file + ": cannot make a temporary folder for speech");
        m_path = pattern;
    }
    ~TempDir() {
        // The error_code overload keeps remove_all from reporting failure by exception, since one
        // leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy would have a destructor of its own and remove the folder while the other object still
    // used it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const char* name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Gives an empty string when the file is missing or empty, in which case Speak leaves the detail
// out of its message.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

std::vector<float> Speak(const Speech& s, const std::string& file, int* sampleRate) {
    TempDir dir(file);
    const std::string wav = dir / "speech.wav";
    const std::string log = dir / "espeak.log";
    // No shell: the text goes to espeak-ng as one argument, exactly as written.
    std::vector<std::string> args = {"espeak-ng", "-z",
                                     "-v",        s.voice,
                                     "-p",        std::to_string(s.pitch),
                                     "-s",        std::to_string(s.speed),
                                     "-a",        std::to_string(s.amplitude),
                                     "-w",        wav,
                                     s.text};
    // These pointers reach into the strings of args, so args must stay unchanged until the spawn.
    // The list ends with a null pointer, as exec-style calls require.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Actions run in the order they were added, so stdout is already the log here and stderr joins
    // it.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    const std::string what = file + ": speech \"" + s.text + "\" (voice " + s.voice + "): ";
    // posix_spawnp returns the error number itself, so the message is built from its result rather
    // than from errno.
    if (spawned != 0) throw RecipeError(what + "cannot run espeak-ng: " + std::strerror(spawned));

    int status = 0;
    // A signal can interrupt the wait while the child is still running; EINTR therefore just waits
    // again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw RecipeError(what + "lost track of espeak-ng");
    }
    // The exit code means something only after a normal exit, so a child killed by a signal is
    // caught by the first test.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string detail = FirstLine(log);
        throw RecipeError(what + "espeak-ng failed" + (detail.empty() ? "" : ": " + detail));
    }
    std::vector<float> samples;
    try {
        samples = ReadAudioFile(wav, sampleRate);
    } catch (const std::exception& e) {
        throw RecipeError(what + "espeak-ng wrote no readable sound (" + e.what() + ")");
    }
    if (samples.empty()) throw RecipeError(what + "espeak-ng said nothing");
    return samples;
}

}  // namespace lh::sfx
