// lh-bundle: packs the content into asset bundles, and inspects bundles.
//
//   lh-bundle pack --templates content/Resources --strip-prefix Prefabs/ --scenes content/scenes \
//                  --clips build/data/Resources/Audios --out build/data/bundles
//   lh-bundle list build/data/bundles/title.bundle
//   lh-bundle name 排气管1          # prints E68E92E6B094E7AEA11
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

#include "BundlePacker.h"
#include "core/Log.h"
#include "io/Bundles.h"
#include "io/ResourceStore.h"

// Runs one of three subcommands and turns its outcome into output and an exit status. CLI11 fills
// the option strings while parsing, and the branches below read them afterwards. The pack branch
// converts them to paths in one PackInput, hands it to Pack and reports the result; list reads a
// file into memory and opens it through the engine; name only converts a string. Failures handled
// here go to stderr or the engine's log and end with status 1.
int main(int argc, char** argv) {
    CLI::App app{"Packs content into asset bundles and inspects them"};
    // Exactly one subcommand must be given, which is why the code after the pack and list branches
    // can take it to be name.
    app.require_subcommand(1);

    lh::bundle::PackInput input;
    std::string templates, scenes, clips, out;
    bool verbose = false;
    auto* pack = app.add_subcommand("pack", "one bundle per template, scene and clip");
    pack->add_option("--templates", templates, "folder of *.template.json, named by their path below it");
    pack->add_option("--strip-prefix", input.templatePrefix, "dropped from the front of template names");
    pack->add_option("--scenes", scenes, "folder of *.scene.json");
    pack->add_option("--clips", clips, "folder of built clips (*.ogg, *.wav, *.flac)");
    pack->add_option("--out", out, "the bundle folder")->required();
    pack->add_flag("-v,--verbose", verbose, "name every bundle written");

    std::string bundleFile;
    auto* list = app.add_subcommand("list", "print the entries of a bundle file");
    list->add_option("file", bundleFile, "a .bundle file")->required();

    std::string assetName;
    auto* name = app.add_subcommand("name", "print the bundle file name of an asset name");
    name->add_option("asset", assetName, "an asset name")->required();

    // The macro returns from main itself on a parse error or a help request, so nothing below runs
    // then.
    CLI11_PARSE(app, argc, argv);

    if (*pack) {
        // A path built from a plain std::string is read in the platform's narrow encoding, which
        // on Windows need not be UTF-8. Going through u8string marks the bytes as UTF-8.
        auto path = [](const std::string& s) { return std::filesystem::path(std::u8string(s.begin(), s.end())); };
        input.templates = templates.empty() ? std::filesystem::path() : path(templates);
        input.scenes = scenes.empty() ? std::filesystem::path() : path(scenes);
        input.clips = clips.empty() ? std::filesystem::path() : path(clips);
        input.out = path(out);
        lh::Log::SetQuiet(true);
        auto result = lh::bundle::Pack(input);
        for (const auto& e : result.errors) std::fprintf(stderr, "lh-bundle: %s\n", e.c_str());
        if (!result.ok()) return 1;
        int written = 0;
        for (const auto& b : result.bundles) {
            // The summary counts these bundles in its total but not as written: 40 bundles with 3
            // written print as "40 bundles ... (3 written".
            if (!b.written) continue;
            ++written;
            if (verbose) std::printf("lh-bundle: %s %s -> %s\n", b.kind.c_str(), b.name.c_str(), b.file.c_str());
        }
        std::printf("lh-bundle: %zu bundles in %s (%d written, %zu stale removed)\n", result.bundles.size(),
                    out.c_str(), written, result.removed.size());
        return 0;
    }

    if (*list) {
        auto bytes =
            lh::bundle::detail::ReadFile(std::filesystem::path(std::u8string(bundleFile.begin(), bundleFile.end())));
        if (!bytes) {
            std::fprintf(stderr, "lh-bundle: cannot read %s\n", bundleFile.c_str());
            return 1;
        }
        // The store is started before the bundle is opened, and the bundle is unloaded before the
        // store shuts down.
        lh::ResourceStore::Init(argv[0]);
        auto bundle = lh::Bundles::Open(bundleFile, std::move(*bytes));
        if (!bundle) return 1;  // the engine has logged why
        for (const auto& entry : bundle->Entries()) std::printf("%s\n", entry.c_str());
        bundle->Unload(true);
        lh::ResourceStore::Shutdown();
        return 0;
    }

    std::printf("%s\n", lh::Bundles::FileName(assetName).c_str());
    return 0;
}
