// Downloads over http, https and file addresses, on libcurl's multi interface.
//
//   auto request = Web::Get("https://example.org/promo.json", {.timeoutSeconds = 10});
//   co_await request;                       // inside a routine
//   if (request->error().empty()) Use(request->text());
//
// Nothing blocks: Get queues the request and returns a handle; the world's WebSystem
// starts queued transfers (at most MaxConcurrent() at once, high-priority ones first) and
// moves every running one along once per frame, in BeginFrame, on the main thread. A
// request ends with either the whole body or an error text, never with part of a body.
// file addresses are read by the engine itself, not by libcurl: regular files only (a
// pipe or a device is refused without blocking), at most kFileBytesPerFrame bytes per
// frame across all of them, so a large file takes several frames instead of one long one.
// "file:///android_asset/<path>" names a file packaged with the application; on Android
// it is read through SDL's file layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Routine.h"
#include "core/World.h"

namespace lh {

class Texture;
class WebSystem;

// How one request may behave. Plain values, all optional.
struct WebOptions {
    // Largest body accepted, in bytes; a longer one fails the request. There is always a
    // limit: 0 is refused.
    size_t maxBytes = 64u * 1024u * 1024u;
    // Seconds the transfer may take from the moment it starts (connecting and redirects
    // included; time spent queued does not count). Must be positive and finite.
    float timeoutSeconds = 30;
    // Starts before every queued request that is not high priority.
    bool highPriority = false;
    // Non-empty: the request is a POST of this body with the given content type (uploads
    // such as analytics batches); empty: a GET.
    std::string postBody;
    std::string contentType = "application/json";
};

// One download. Owned by shared pointers: the caller's handle and, while the transfer
// runs, the WebSystem. Dropping every handle does not stop a transfer; Abort does.
class WebRequest final : public AsyncOperation {
public:
    ~WebRequest() override;

    // True once the request has ended, successfully or not.
    bool IsDone() const override { return m_Done; }
    // Share of the body received, 0 to 1: 0 while the size is unknown, 1 once done.
    float Progress() const override;

    const std::string& url() const { return m_Url; }
    const WebOptions& options() const { return m_Options; }
    // Empty while running and after success; otherwise why the request failed.
    const std::string& error() const { return m_Error; }
    bool succeeded() const { return m_Done && m_Error.empty(); }
    // The HTTP status of the last response (after redirects), also for a failed request
    // that got one; 0 for file addresses, cache hits and requests that got no response.
    long statusCode() const { return m_Status; }
    // The body, complete once IsDone() and error() is empty; empty otherwise.
    const std::vector<uint8_t>& bytes() const { return m_Done ? m_Bytes : Empty(); }
    // The body as text, byte for byte (no character set conversion).
    std::string text() const;
    // The body decoded as a picture (PNG, or any format SDL_image knows while a window is
    // up), made on the first call and kept; null, with a log line, when the request
    // failed, is not done or the body is not a picture.
    std::shared_ptr<Texture> texture() const;
    // True if the body came from the bundle cache rather than over the network.
    bool fromCache() const { return m_FromCache; }

    // Ends a queued or running request at once with the error "aborted"; does nothing
    // once the request is done.
    void Abort();

private:
    friend class Web;
    friend class WebSystem;
    friend class BundleCache;
    WebRequest(std::string url, WebOptions options) : m_Url(std::move(url)), m_Options(options) {}
    static const std::vector<uint8_t>& Empty();
    void Finish(std::string error);

    std::string m_Url;
    WebOptions m_Options;
    std::string m_Error;
    long m_Status = 0;
    std::vector<uint8_t> m_Bytes;
    mutable std::shared_ptr<Texture> m_Texture;
    bool m_Done = false;
    bool m_FromCache = false;
    bool m_OverLimit = false;  // the write callback refused a byte past maxBytes
    int64_t m_ExpectedBytes = -1;  // from the response headers, -1 while unknown
    void* m_Easy = nullptr;  // the CURL handle while the transfer runs
    void* m_Headers = nullptr;  // curl_slist of a POST's headers while it runs
    int m_File = -1;  // the open file of a file address while it is read
    void* m_Asset = nullptr;  // SDL_RWops* of a packaged file while it is read
    double m_StartedAt = 0;  // steady-clock seconds when the transfer started
    WebSystem* m_System = nullptr;  // set while queued or running
    char m_ErrorBuffer[256] = {};  // libcurl's detail text for the last failure
    // Runs once, on success only, before IsDone() turns true (the bundle cache stores here).
    std::function<void(WebRequest&)> m_OnSuccess;
};

// The static face of the download module. Main thread only.
class Web {
public:
    // Starts a download of url and returns its handle (never null). Only http, https and
    // file addresses are accepted; any other address, or one without a scheme, gives a
    // handle that is already done with an error, and nothing is logged. Redirects are
    // followed over http and https only. Requires a world with a WebSystem (engine
    // types registered); without one the handle is done with an error.
    static std::shared_ptr<WebRequest> Get(const std::string& url, WebOptions options = {});

    // Escapes text for use as one URL query value: ASCII letters, digits and "-._~" stay,
    // every other byte becomes "%" and two upper-case hex digits ("排" -> "%E6%8E%92").
    static std::string EscapeURL(std::string_view text);
    // Reverses EscapeURL (also accepts lower-case hex and "+" for a space). A "%" not
    // followed by two hex digits is kept as it is.
    static std::string UnescapeURL(std::string_view text);
    // The file:// address of a local path (made absolute), each segment escaped.
    static std::string FileUrl(const std::string& path);
    // The lower-case scheme of url ("https"), or "" when it has none.
    static std::string Scheme(std::string_view url);
    // The local path a file address names, percent escapes decoded ("file:///a%20b" ->
    // "/a b"); "" when url is not a file address of this machine (another host).
    static std::string FilePath(std::string_view url);

    // Bytes all file transfers together read in one frame.
    static constexpr size_t kFileBytesPerFrame = 2u * 1024u * 1024u;
    // The prefix of packaged files in file addresses, see above.
    static constexpr const char* kPackagedPrefix = "/android_asset/";

    // Transfers that may run at once; later ones wait in the queue. At least 1; 4 unless
    // changed. Applies from the next frame.
    static void SetMaxConcurrent(int count);

    // Turns a finished body into a picture for WebRequest::texture. The render module
    // installs it when it registers its types: textures sit on a floor above downloads.
    using TextureDecoder =
        std::function<std::shared_ptr<Texture>(const std::vector<uint8_t>& bytes, const std::string& name)>;
    static void SetTextureDecoder(TextureDecoder decoder);
    static int MaxConcurrent();
};

// The world's download pump: one per world, added by RegisterIoTypes. Owns the libcurl
// multi handle; destroying it (World::Reset) aborts every queued and running request.
class WebSystem final : public EngineSystem {
public:
    WebSystem();
    ~WebSystem() override;
    WebSystem(const WebSystem&) = delete;
    WebSystem& operator=(const WebSystem&) = delete;

    // Starts queued transfers, moves running ones along and completes finished ones.
    void BeginFrame() override;

    size_t QueuedCount() const { return m_Queue.size(); }
    size_t RunningCount() const { return m_Running.size(); }

private:
    friend class Web;
    friend class WebRequest;
    void Enqueue(std::shared_ptr<WebRequest> request);
    void Cancel(WebRequest* request);
    void StartQueued();
    bool Start(const std::shared_ptr<WebRequest>& request);
    void Complete(WebRequest* request, int curlResult);
    void Detach(WebRequest* request);
    bool StartFile(const std::shared_ptr<WebRequest>& request);
    void ReadFiles();
    void Succeed(const std::shared_ptr<WebRequest>& request);

    void* m_Multi = nullptr;  // CURLM*
    std::vector<std::shared_ptr<WebRequest>> m_Queue;
    std::vector<std::shared_ptr<WebRequest>> m_Running;
};

}  // namespace lh
