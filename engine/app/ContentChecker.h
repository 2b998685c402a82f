// The content checker behind --check-content: loads every scene and template, resolves
// every reference, and checks that each name of content/manifest.json exists (clips with
// their length class, sprites, templates, scenes, tags, layers, sorting layers, animator
// states), that every font of the content opens and that every built bundle opens with
// each entry readable. It reports every problem it finds, not just the first.
#pragma once

#include <string>
#include <vector>

namespace lh {

class ContentChecker {
public:
    struct Result {
        std::vector<std::string> problems;
        int scenes = 0, templates = 0, clips = 0, sprites = 0, fonts = 0, bundles = 0;
        bool ok() const { return problems.empty(); }
    };

    // Checks the mounted content. The game's component types must be registered first.
    // manifestPath is a resource-store path ("manifest.json"); bundleFolder is the folder
    // of the built bundle files on disk ("" checks none).
    static Result Run(const std::string& manifestPath = "manifest.json", const std::string& bundleFolder = "");

    // Runs the check and prints the outcome; returns the process exit code (0 when clean).
    static int RunAndReport(const std::string& manifestPath = "manifest.json", const std::string& bundleFolder = "");
};

}  // namespace lh
