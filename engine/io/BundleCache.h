// Downloaded bundle files kept on disk by name and version, under the user data folder:
// <Folder()>/<escaped name>/<version>. The name of a download is the last segment of its
// address, unescaped ("file:///data/bundles/title.bundle" -> "title.bundle"). Each name
// keeps one version: storing a version removes the others. Every file is written to a
// temporary file, flushed and renamed, so a crash leaves the old file or the new one,
// never part of one. Beside each file, <version>.check records its size and checksum;
// both are verified before the file is handed out, and a damaged entry (wrong size or
// checksum, no check line) is deleted and downloaded again. All static; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "io/Web.h"

namespace lh {

class BundleCache {
public:
    static constexpr const char* kCheckSuffix = ".check";

    // The cached file of url's name and version if there is one (the handle is done at
    // once and fromCache() is true); otherwise a download of url (see Web::Get) whose
    // body is stored under that name and version when it succeeds, before the handle is
    // done. A file that cannot be stored is logged and still handed out. An address that
    // names no file gives a handle that is already done with an error.
    static std::shared_ptr<WebRequest> Get(const std::string& url, uint32_t version, WebOptions options = {});

    // True if the file of name (as taken from an address, see above) and version is kept.
    static bool IsCached(const std::string& name, uint32_t version);

    // Deletes every kept file. Downloads still running store their file when they end.
    // Returns false, with a log line, if something could not be deleted.
    static bool Clear();

    // The cache folder: the override if set, else "BundleCache" in Prefs::DefaultFolder().
    // "" (and nothing is cached) when the platform gives no user folder.
    static std::string Folder();
    // Makes Folder return folder; "" removes the override. Tests and scripted runs use it.
    static void SetFolderOverride(const std::string& folder);

    // The cache name of an address: its last path segment without query or fragment,
    // unescaped; "" when that is empty, "." or "..".
    static std::string NameOfUrl(const std::string& url);
};

}  // namespace lh
