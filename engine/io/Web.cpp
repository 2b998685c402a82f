/*
 * Runs http, https and local file downloads without blocking the game, a slice of work per frame.
 * Web::Get validates an address and its options, then hands the request to the world's WebSystem,
 * which queues it until a slot is free. BeginFrame drives everything after that: it starts queued
 * requests, reads open files within a byte budget, lets libcurl move its transfers and finishes
 * what ended. A request sits in the queue or in the running list, and must be detached from the
 * latter before it is finished. Finish ends success, failure and abort alike. The URL helpers
 * convert between paths, escaped text and addresses.
 */
#include "io/Web.h"

#include <curl/curl.h>

#include <SDL_rwops.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "core/Log.h"

namespace lh {

namespace {

// One limit for the whole process, counting libcurl transfers and file reads together, since both
// occupy m_Running.
int g_MaxConcurrent = 4;

// libcurl's global start must happen once per process, while a WebSystem may be created many
// times. A failure is logged and not retried, because call_once regards the call as done once the
// lambda returns.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("Web: libcurl failed to start");
    });
}

// Compares exactly, so it relies on Web::Scheme having lowered the letters. An address without a
// valid scheme arrives as an empty string and is refused too.
bool IsAllowedScheme(const std::string& scheme) { return scheme == "http" || scheme == "https" || scheme == "file"; }

// Value 0 to 15 of a hex digit in either case, or -1 for any other character, which the decoders
// use to leave a malformed escape as it stands.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Seconds on the steady clock, so a change of the system time cannot expire or prolong a file
// read. Only differences between two calls mean anything.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

std::string LimitText(size_t maxBytes) {
    return "the response is larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

// %g drops trailing zeros, so an error message says "30" or "2.5" and not "30.000000".
std::string FormatSeconds(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(seconds));
    return buffer;
}

}  // namespace

// --- WebRequest ------------------------------------------------------------------------

WebRequest::~WebRequest() = default;

// The static vector outlives every request, so a reference to it stays valid after the request is
// gone.
const std::vector<uint8_t>& WebRequest::Empty() {
    static const std::vector<uint8_t> empty;
    return empty;
}

// Fraction of the expected size received so far: 50 of 200 bytes gives 0.25. An unknown length
// (zero or negative) gives 0 until the request is done. The received count can pass the announced
// one when libcurl unpacks a compressed body, and the cap covers that too.
float WebRequest::Progress() const {
    if (m_Done) return 1.0f;
    if (m_ExpectedBytes <= 0) return 0.0f;
    // Never 1 while running: a caller polling Progress() >= 1 must also see IsDone().
    return std::min(0.99f, static_cast<float>(m_Bytes.size()) / static_cast<float>(m_ExpectedBytes));
}

// Copies the bytes unchanged on each call: no character conversion, and a byte order mark stays in
// the text.
std::string WebRequest::text() const {
    const auto& b = bytes();
    return std::string(b.begin(), b.end());
}

namespace {
// A function-local static is built on first use, so a decoder may be installed during another
// file's static initialisation without depending on the order.
Web::TextureDecoder& TextureDecoderSlot() {
    static Web::TextureDecoder decoder;
    return decoder;
}
}  // namespace

// Decodes on the first call and keeps the result, so later calls share one texture. A decoder that
// returns null leaves nothing kept, and the next call decodes again. Asking before the request has
// succeeded logs an error and gives null.
std::shared_ptr<Texture> WebRequest::texture() const {
    if (m_Texture) return m_Texture;
    if (!succeeded()) {
        Log::Error("Web: no picture from \"" + m_Url + "\": " + (m_Done ? m_Error : std::string("not done yet")));
        return nullptr;
    }
    if (!TextureDecoderSlot()) {
        Log::Error("Web: no picture from \"" + m_Url + "\": no picture decoder is installed");
        return nullptr;
    }
    m_Texture = TextureDecoderSlot()(m_Bytes, m_Url);
    return m_Texture;
}

void Web::SetTextureDecoder(TextureDecoder decoder) { TextureDecoderSlot() = std::move(decoder); }

// Does nothing once the request is done. While it is queued or running the system must end it,
// because it has to leave the lists and release its handles first; a request that was never
// enqueued can simply be finished.
void WebRequest::Abort() {
    if (m_Done) return;
    if (m_System) {
        m_System->Cancel(this);
    } else {
        Finish("aborted");
    }
}

// The single end of a request: an empty error means success and keeps the bytes, while any other
// error frees whatever had arrived. Releasing m_OnSuccess also frees what the callback captured,
// which could otherwise hold the request itself alive in a cycle. Handles are not touched here, so
// a running request must go through Detach first.
void WebRequest::Finish(std::string error) {
    m_Error = std::move(error);
    if (!m_Error.empty()) {
        m_Bytes.clear();
        m_Bytes.shrink_to_fit();
    }
    m_System = nullptr;
    m_OnSuccess = nullptr;
    m_Texture.reset();
    m_Done = true;
}

// --- Web -------------------------------------------------------------------------------

std::shared_ptr<WebRequest> Web::Get(const std::string& url, WebOptions options) {
    // The request exists before any check, so a refusal comes back as a finished request carrying
    // an error and callers never have to test for null.
    std::shared_ptr<WebRequest> request(new WebRequest(url, options));
    std::string scheme = Scheme(url);
    if (!IsAllowedScheme(scheme)) {
        request->Finish("refused address \"" + url + "\": only http, https and file addresses are allowed");
        return request;
    }
    if (options.maxBytes == 0) {
        request->Finish("refused download of \"" + url + "\": a size limit of 0 bytes; every download needs a limit");
        return request;
    }
    // Written as "not greater than zero" so that NaN is refused as well, since every comparison
    // with NaN is false. The second test refuses infinity.
    if (!(options.timeoutSeconds > 0) || !std::isfinite(options.timeoutSeconds)) {
        request->Finish("refused download of \"" + url + "\": the time limit must be a positive number of seconds");
        return request;
    }
    WebSystem* system = World::Get().GetSystem<WebSystem>();
    if (!system) {
        request->Finish("downloads are not available: this world has no WebSystem");
        return request;
    }
    system->Enqueue(request);
    return request;
}

// Keeps ASCII letters, digits and - . _ ~ and writes each other byte as % and two hex digits. It
// works on bytes, so "é" in UTF-8 becomes "%C3%A9" and a space "%20". A '/' is escaped too, so a
// whole path must be split first, as FileUrl does.
std::string Web::EscapeURL(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        // Where char is signed, a byte of 128 or more would be negative and index outside the hex
        // table.
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[byte >> 4]);
            out.push_back(hex[byte & 15]);
        }
    }
    return out;
}

// Decodes form style, where '+' stands for a space: "a+b%21" gives "a b!". A '%' without two hex
// digits after it is copied as it is, so "100%" stays "100%".
std::string Web::UnescapeURL(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string Web::FileUrl(const std::string& path) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    std::string generic = (ec ? std::filesystem::path(path) : absolute).generic_string();
    std::string out = "file://";
    if (generic.empty() || generic.front() != '/') out.push_back('/');  // a drive letter path
    size_t start = 0;
    // The test is <= so that the empty piece after a final '/' is visited as well; start then
    // becomes size + 1 and the loop ends. A leading '/' likewise yields an empty first piece
    // followed by its separator.
    while (start <= generic.size()) {
        size_t end = generic.find('/', start);
        if (end == std::string::npos) end = generic.size();
        out += EscapeURL(std::string_view(generic).substr(start, end - start));
        if (end < generic.size()) out.push_back('/');
        start = end + 1;
    }
    return out;
}

std::string Web::Scheme(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool ok = letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
        scheme.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return scheme;
}

std::string Web::FilePath(std::string_view url) {
    if (Scheme(url) != "file") return {};
    std::string_view rest = url.substr(5);  // after "file:"
    if (rest.substr(0, 2) != "//") return {};
    rest.remove_prefix(2);
    size_t slash = rest.find('/');
    std::string_view host = rest.substr(0, slash == std::string_view::npos ? rest.size() : slash);
    if (!host.empty() && host != "localhost") return {};
    if (slash == std::string_view::npos) return {};
    rest.remove_prefix(slash);
    // The query and fragment are cut before decoding, so an escaped "%3F" or "%23" remains part of
    // the file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    // Percent escapes only: a "+" in a path is a plus.
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
            path.push_back(static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2])));
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    // An escaped zero byte would end the C string given to open, which would then open a shorter
    // path than the one checked.
    if (path.find('\0') != std::string::npos) return {};
    return path;
}

// At least one slot is kept, as with none the queue would never move. Lowering the count stops
// nothing that runs; new starts wait until enough requests have ended.
void Web::SetMaxConcurrent(int count) { g_MaxConcurrent = std::max(1, count); }
int Web::MaxConcurrent() { return g_MaxConcurrent; }

// --- WebSystem -------------------------------------------------------------------------

WebSystem::WebSystem() {
    // libcurl's global start has to come before any other call to it.
    InitCurlOnce();
    m_Multi = curl_multi_init();
    if (!m_Multi) Log::Error("Web: cannot create the libcurl multi handle; downloads will fail");
}

WebSystem::~WebSystem() {
    // The lists are moved out before any request is finished, so the members are already empty if
    // ending a request leads back into this object.
    auto running = std::move(m_Running);
    auto queued = std::move(m_Queue);
    m_Running.clear();
    m_Queue.clear();
    for (auto& r : running) {
        if (r->m_Easy) {
            // libcurl wants an easy handle taken out of the multi handle before it is cleaned up,
            // and the multi handle cleaned up last.
            if (m_Multi) curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), static_cast<CURL*>(r->m_Easy));
            curl_easy_cleanup(static_cast<CURL*>(r->m_Easy));
            r->m_Easy = nullptr;
        }
        if (r->m_File >= 0) ::close(r->m_File);
        if (r->m_Asset) SDL_RWclose(static_cast<SDL_RWops*>(r->m_Asset));
        r->m_File = -1;
        r->m_Asset = nullptr;
        r->Finish("aborted: downloads stopped");
    }
    for (auto& r : queued) r->Finish("aborted: downloads stopped");
    if (m_Multi) curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
}

// Keeps high-priority requests ahead of normal ones, each group in order of arrival: adding H2 to
// [H1, N1] gives [H1, H2, N1]. Nothing starts here; the next StartQueued does that. Setting
// m_System is what lets Abort find its way back.
void WebSystem::Enqueue(std::shared_ptr<WebRequest> request) {
    request->m_System = this;
    if (request->m_Options.highPriority) {
        auto firstNormal =
            std::find_if(m_Queue.begin(), m_Queue.end(), [](const auto& r) { return !r->m_Options.highPriority; });
        m_Queue.insert(firstNormal, std::move(request));
    } else {
        m_Queue.push_back(std::move(request));
    }
}

// Takes the request out of whichever list holds it and then finishes it. One that is in neither is
// left alone, which is the case for an Abort made inside a success callback, where the request is
// already detached.
void WebSystem::Cancel(WebRequest* request) {
    auto queued = std::find_if(m_Queue.begin(), m_Queue.end(), [&](const auto& r) { return r.get() == request; });
    if (queued != m_Queue.end()) {
        auto keep = *queued;  // the queue may hold the last reference
        m_Queue.erase(queued);
        keep->Finish("aborted");
        return;
    }
    auto running = std::find_if(m_Running.begin(), m_Running.end(), [&](const auto& r) { return r.get() == request; });
    if (running != m_Running.end()) {
        auto keep = *running;
        Detach(keep.get());
        keep->Finish("aborted");
    }
}

// A request that Start refuses is finished without entering m_Running, so it takes no slot and the
// loop goes on to the next. The local copy keeps the request alive between the two lists.
void WebSystem::StartQueued() {
    while (!m_Queue.empty() && static_cast<int>(m_Running.size()) < Web::MaxConcurrent()) {
        auto next = m_Queue.front();
        m_Queue.erase(m_Queue.begin());
        Start(next);
    }
}

// Sets up a libcurl transfer, or passes a file address to StartFile. On success the request is in
// m_Running and owns its handle; on failure it is already finished with an error. No data moves
// until curl_multi_perform.
bool WebSystem::Start(const std::shared_ptr<WebRequest>& request) {
    if (Web::Scheme(request->m_Url) == "file") return StartFile(request);
    CURL* easy = m_Multi ? curl_easy_init() : nullptr;
    if (!easy) {
        request->Finish("cannot start the download: libcurl is not available");
        return false;
    }
    const WebOptions& o = request->m_Options;
    curl_easy_setopt(easy, CURLOPT_URL, request->m_Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect to file:// would let a server read the player's disk.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 8L);
    // libcurl's default uses signals for DNS time-outs, which is unsafe in a game process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "LittleHauler/0.1");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    // Returning less than given fails the transfer (CURLE_WRITE_ERROR): that is how the
    // byte limit stops a body whose length was not announced.
    curl_easy_setopt(
        easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
            auto* r = static_cast<WebRequest*>(user);
            size_t n = size * count;
            if (r->m_Bytes.size() + n > r->m_Options.maxBytes) {
                r->m_OverLimit = true;
                return 0;
            }
            auto* first = reinterpret_cast<const uint8_t*>(data);
            r->m_Bytes.insert(r->m_Bytes.end(), first, first + n);
            return n;
        });
    // libcurl keeps plain pointers to the request and its error buffer. The shared pointer in
    // m_Running keeps them valid until Detach removes the handle.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->m_ErrorBuffer);
    // Refuses a body whose announced length is over the limit before it is received; the write
    // callback covers the rest.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    // At least 1 ms: libcurl reads 0 as "no limit". Get refused anything not positive.
    long ms =
        std::max(1L, static_cast<long>(std::lround(std::min(static_cast<double>(o.timeoutSeconds), 1e9) * 1000.0)));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
    if (!o.postBody.empty()) {
        // The size must be set before the copy is made, otherwise libcurl measures the body with
        // strlen and would cut it at a zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.postBody.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, o.postBody.c_str());
        std::string type = "Content-Type: " + o.contentType;
        // libcurl does not copy the header list, so it has to live until the handle is gone;
        // Detach frees it.
        request->m_Headers = curl_slist_append(nullptr, type.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(request->m_Headers));
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(m_Multi), easy) != CURLM_OK) {
        // The request does not hold the handle yet, so Detach could not release it and it is freed
        // here.
        curl_easy_cleanup(easy);
        curl_slist_free_all(static_cast<curl_slist*>(request->m_Headers));
        request->m_Headers = nullptr;
        request->Finish("cannot start the download");
        return false;
    }
    request->m_Easy = easy;
    m_Running.push_back(request);
    return true;
}

// Releases whatever the request has open and removes it from m_Running. That can drop the last
// reference, so callers hold a shared pointer of their own, and they must not be iterating over
// m_Running. It does not finish the request. The fields are reset, so a second call releases
// nothing twice.
void WebSystem::Detach(WebRequest* request) {
    if (request->m_File >= 0) {
        ::close(request->m_File);
        request->m_File = -1;
    }
    if (request->m_Asset) {
        SDL_RWclose(static_cast<SDL_RWops*>(request->m_Asset));
        request->m_Asset = nullptr;
    }
    if (request->m_Easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), static_cast<CURL*>(request->m_Easy));
        curl_easy_cleanup(static_cast<CURL*>(request->m_Easy));
        request->m_Easy = nullptr;
    }
    curl_slist_free_all(static_cast<curl_slist*>(request->m_Headers));
    request->m_Headers = nullptr;
    std::erase_if(m_Running, [&](const auto& r) { return r.get() == request; });
}

// Ends a libcurl transfer: reads what it needs from the handle, detaches the request, then turns
// the result into success or an error text. A request that is no longer running is ignored.
void WebSystem::Complete(WebRequest* request, int curlResult) {
    auto keep = std::find_if(m_Running.begin(), m_Running.end(), [&](const auto& r) { return r.get() == request; });
    if (keep == m_Running.end()) return;
    std::shared_ptr<WebRequest> r = *keep;
    auto* easy = static_cast<CURL*>(r->m_Easy);
    long status = 0;
    // The status has to be read before Detach, which destroys the handle.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r->m_Status = status;  // libcurl gives 0 for file addresses
    std::string detail = r->m_ErrorBuffer;
    Detach(r.get());

    auto result = static_cast<CURLcode>(curlResult);
    if (result == CURLE_OK) {
        // For libcurl an answer such as 404 is a completed transfer, so the status decides here.
        // The body of the error page is dropped by Finish.
        if (r->m_Status >= 400) {
            r->Finish("HTTP " + std::to_string(r->m_Status));
            return;
        }
        Succeed(r);
        return;
    }
    // A body stopped by the write callback comes back as a general write error, so m_OverLimit is
    // what tells it from other failures.
    if (r->m_OverLimit || result == CURLE_FILESIZE_EXCEEDED) {
        r->Finish(LimitText(r->m_Options.maxBytes));
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        r->Finish("timed out after " + FormatSeconds(r->m_Options.timeoutSeconds) + " s");
    } else {
        std::string text = curl_easy_strerror(result);
        if (!detail.empty()) text += ": " + detail;
        r->Finish(text);
    }
}

void WebSystem::Succeed(const std::shared_ptr<WebRequest>& request) {
    // The callback must run before Finish, which clears it. It therefore sees the complete bytes
    // while the request is not yet marked done.
    if (request->m_OnSuccess) request->m_OnSuccess(*request);
    request->Finish({});
}

// Opens the file and checks its type and size, but reads nothing; ReadFiles does that over the
// following calls. The file counts as a running request and takes a slot like a transfer.
bool WebSystem::StartFile(const std::shared_ptr<WebRequest>& request) {
    const std::string path = Web::FilePath(request->m_Url);
    if (path.empty()) {
        request->Finish("refused address \"" + request->m_Url + "\": a file address must name a file on this machine");
        return false;
    }
    const size_t limit = request->m_Options.maxBytes;
    // The time limit counts from here, so time spent waiting in the queue is not charged.
    request->m_StartedAt = Now();
#ifdef __ANDROID__
    const std::string packaged = Web::kPackagedPrefix;
    if (path.compare(0, packaged.size(), packaged) == 0) {
        SDL_RWops* asset = SDL_RWFromFile(path.substr(packaged.size()).c_str(), "rb");
        if (!asset) {
            request->Finish("cannot open the packaged file \"" + path + "\": " + SDL_GetError());
            return false;
        }
        const Sint64 size = SDL_RWsize(asset);
        // A negative size means SDL cannot tell it. Such a file is let through, and ReadFiles
        // enforces the limit as the bytes arrive.
        if (size >= 0 && static_cast<uint64_t>(size) > limit) {
            SDL_RWclose(asset);
            request->Finish(LimitText(limit));
            return false;
        }
        request->m_Asset = asset;
        request->m_ExpectedBytes = size;
        m_Running.push_back(request);
        return true;
    }
#endif
    // Opening a pipe for reading without O_NONBLOCK waits for a writer; with it the open
    // returns at once and the type check below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        request->Finish("cannot open \"" + path + "\": " + std::strerror(errno));
        return false;
    }
    struct stat info {};
    // Checks the open descriptor and not the path, so the file examined is the one that will be
    // read. A folder can be opened for reading, and is refused here along with pipes and devices.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        request->Finish("cannot read \"" + path + "\": not a regular file");
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > limit) {
        ::close(fd);
        request->Finish(LimitText(limit));
        return false;
    }
    request->m_File = fd;
    request->m_ExpectedBytes = info.st_size;
    // The size was checked against the limit above, so this never reserves more than maxBytes.
    request->m_Bytes.reserve(static_cast<size_t>(info.st_size));
    m_Running.push_back(request);
    return true;
}

// Reads open files in the order they started, all sharing one byte budget per call, so a large
// file cannot stall a frame. Each one resumes where its descriptor stands.
void WebSystem::ReadFiles() {
    size_t budget = Web::kFileBytesPerFrame;
    const double now = Now();
    // A separate list is needed because Detach erases from m_Running while the loop is under way.
    std::vector<std::shared_ptr<WebRequest>> files;
    for (auto& r : m_Running)
        if (r->m_File >= 0 || r->m_Asset) files.push_back(r);
    for (auto& r : files) {
        // Tested before the budget, so a file still times out while others use up all the reading.
        if (now - r->m_StartedAt > r->m_Options.timeoutSeconds) {
            Detach(r.get());
            r->Finish("timed out after " + FormatSeconds(r->m_Options.timeoutSeconds) + " s");
            continue;
        }
        if (budget == 0) continue;  // the rest wait for the next frame
        const size_t limit = r->m_Options.maxBytes;
        bool ended = false;
        std::string failure;
        uint8_t chunk[64 * 1024];
        while (budget > 0) {
            // One byte past the limit is enough to know a file grew beyond it.
            size_t want = std::min({sizeof chunk, budget, limit + 1 - std::min(limit, r->m_Bytes.size())});
            // For the largest size_t limit + 1 wraps to 0, so an empty buffer would ask for
            // nothing, and the 0 returned would look like the end of the file.
            if (want == 0) want = 1;
            long got;
            if (r->m_Asset) {
                got = static_cast<long>(SDL_RWread(static_cast<SDL_RWops*>(r->m_Asset), chunk, 1, want));
            } else {
                got = static_cast<long>(::read(r->m_File, chunk, want));
                // A signal interrupted the read before any byte came, so it is repeated without
                // using budget.
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) {
                    failure = std::string("read failed: ") + std::strerror(errno);
                    break;
                }
            }
            if (got == 0) {
                ended = true;
                break;
            }
            budget -= std::min(budget, static_cast<size_t>(got));
            // Tested before the bytes are added, so m_Bytes never exceeds the limit.
            if (r->m_Bytes.size() + static_cast<size_t>(got) > limit) {
                failure = LimitText(limit);
                break;
            }
            r->m_Bytes.insert(r->m_Bytes.end(), chunk, chunk + got);
        }
        // The budget ran out first, so the file stays open for the next call. This also happens
        // when the last byte used up the budget, as only a read of 0 marks the end.
        if (failure.empty() && !ended) continue;
        Detach(r.get());
        if (!failure.empty()) r->Finish(failure);
        else Succeed(r);
    }
}

// One step of all downloads. It never waits: curl_multi_perform does what can be done at once and
// returns. Success callbacks run from inside this call.
void WebSystem::BeginFrame() {
    if (!m_Multi) {
        // Without the multi handle nothing is started, so file addresses fail here as well instead
        // of waiting for ever.
        for (auto& r : m_Queue) r->Finish("downloads are not available: libcurl did not start");
        m_Queue.clear();
        return;
    }
    StartQueued();
    ReadFiles();
    if (m_Running.empty()) return;
    auto* multi = static_cast<CURLM*>(m_Multi);
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* request = nullptr;
        // Start stored the request in the handle, which leads from libcurl's message back to it.
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
        // Complete removes the handle, which invalidates msg: copy what is needed first.
        int result = msg->data.result;
        if (request) Complete(request, result);
    }
    // The length is known only once the response headers are in, so it is asked for on each call.
    // libcurl reports -1 while it is unknown, which Progress shows as 0.
    for (auto& r : m_Running) {
        if (!r->m_Easy) continue;
        curl_off_t length = -1;
        if (curl_easy_getinfo(static_cast<CURL*>(r->m_Easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            r->m_ExpectedBytes = length;
    }
    // Slots freed this frame start their next transfer now rather than a frame later.
    size_t before = m_Running.size();
    // Requests that a success callback has just queued can start here too.
    StartQueued();
    // A new transfer does nothing until it is driven, so this gets its connection under way in the
    // same frame.
    if (m_Running.size() > before) curl_multi_perform(multi, &stillRunning);
}

}  // namespace lh
