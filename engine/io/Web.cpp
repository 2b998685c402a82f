#include "io/Web.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

#include "core/Log.h"
#include "render/Texture.h"

namespace lh {

namespace {

int g_MaxConcurrent = 4;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) Log::Error("Web: libcurl failed to start");
    });
}

bool IsAllowedScheme(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "file";
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string FormatSeconds(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(seconds));
    return buffer;
}

}  // namespace

// --- WebRequest ------------------------------------------------------------------------

WebRequest::~WebRequest() = default;

const std::vector<uint8_t>& WebRequest::Empty() {
    static const std::vector<uint8_t> empty;
    return empty;
}

float WebRequest::Progress() const {
    if (m_Done) return 1.0f;
    if (m_ExpectedBytes <= 0) return 0.0f;
    // Never 1 while running: a caller polling Progress() >= 1 must also see IsDone().
    return std::min(0.99f, static_cast<float>(m_Bytes.size()) / static_cast<float>(m_ExpectedBytes));
}

std::string WebRequest::text() const {
    const auto& b = bytes();
    return std::string(b.begin(), b.end());
}

std::shared_ptr<Texture> WebRequest::texture() const {
    if (m_Texture) return m_Texture;
    if (!succeeded()) {
        Log::Error("Web: no picture from \"" + m_Url + "\": " + (m_Done ? m_Error : std::string("not done yet")));
        return nullptr;
    }
    m_Texture = Texture::FromBytes(m_Bytes, m_Url, Texture::PixelsWanted());
    return m_Texture;
}

void WebRequest::Abort() {
    if (m_Done) return;
    if (m_System) {
        m_System->Cancel(this);
    } else {
        Finish("aborted");
    }
}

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
    std::shared_ptr<WebRequest> request(new WebRequest(url, options));
    std::string scheme = Scheme(url);
    if (!IsAllowedScheme(scheme)) {
        request->Finish("refused address \"" + url + "\": only http, https and file addresses are allowed");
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

std::string Web::EscapeURL(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                          byte == '-' || byte == '.' || byte == '_' || byte == '~';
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

void Web::SetMaxConcurrent(int count) { g_MaxConcurrent = std::max(1, count); }
int Web::MaxConcurrent() { return g_MaxConcurrent; }

// --- WebSystem -------------------------------------------------------------------------

WebSystem::WebSystem() {
    InitCurlOnce();
    m_Multi = curl_multi_init();
    if (!m_Multi) Log::Error("Web: cannot create the libcurl multi handle; downloads will fail");
}

WebSystem::~WebSystem() {
    auto running = std::move(m_Running);
    auto queued = std::move(m_Queue);
    m_Running.clear();
    m_Queue.clear();
    for (auto& r : running) {
        if (r->m_Easy) {
            if (m_Multi) curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), static_cast<CURL*>(r->m_Easy));
            curl_easy_cleanup(static_cast<CURL*>(r->m_Easy));
            r->m_Easy = nullptr;
        }
        r->Finish("aborted: downloads stopped");
    }
    for (auto& r : queued) r->Finish("aborted: downloads stopped");
    if (m_Multi) curl_multi_cleanup(static_cast<CURLM*>(m_Multi));
}

void WebSystem::Enqueue(std::shared_ptr<WebRequest> request) {
    request->m_System = this;
    if (request->m_Options.highPriority) {
        auto firstNormal = std::find_if(m_Queue.begin(), m_Queue.end(),
                                        [](const auto& r) { return !r->m_Options.highPriority; });
        m_Queue.insert(firstNormal, std::move(request));
    } else {
        m_Queue.push_back(std::move(request));
    }
}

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

void WebSystem::StartQueued() {
    while (!m_Queue.empty() && static_cast<int>(m_Running.size()) < Web::MaxConcurrent()) {
        auto next = m_Queue.front();
        m_Queue.erase(m_Queue.begin());
        Start(next);
    }
}

bool WebSystem::Start(const std::shared_ptr<WebRequest>& request) {
    CURL* easy = m_Multi ? curl_easy_init() : nullptr;
    if (!easy) {
        request->Finish("cannot start the download: libcurl is not available");
        return false;
    }
    const WebOptions& o = request->m_Options;
    curl_easy_setopt(easy, CURLOPT_URL, request->m_Url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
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
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* user) -> size_t {
        auto* r = static_cast<WebRequest*>(user);
        size_t n = size * count;
        if (r->m_Options.maxBytes > 0 && r->m_Bytes.size() + n > r->m_Options.maxBytes) {
            r->m_OverLimit = true;
            return 0;
        }
        auto* first = reinterpret_cast<const uint8_t*>(data);
        r->m_Bytes.insert(r->m_Bytes.end(), first, first + n);
        return n;
    });
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, request.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, request->m_ErrorBuffer);
    if (o.maxBytes > 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    if (o.timeoutSeconds > 0 && std::isfinite(o.timeoutSeconds)) {
        // At least 1 ms: libcurl reads 0 as "no limit".
        long ms = std::max(1L, static_cast<long>(std::lround(static_cast<double>(o.timeoutSeconds) * 1000.0)));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, ms);
    }
    if (!o.postBody.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.postBody.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, o.postBody.c_str());
        std::string type = "Content-Type: " + o.contentType;
        request->m_Headers = curl_slist_append(nullptr, type.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(request->m_Headers));
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(m_Multi), easy) != CURLM_OK) {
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

void WebSystem::Detach(WebRequest* request) {
    if (request->m_Easy) {
        curl_multi_remove_handle(static_cast<CURLM*>(m_Multi), static_cast<CURL*>(request->m_Easy));
        curl_easy_cleanup(static_cast<CURL*>(request->m_Easy));
        request->m_Easy = nullptr;
    }
    curl_slist_free_all(static_cast<curl_slist*>(request->m_Headers));
    request->m_Headers = nullptr;
    std::erase_if(m_Running, [&](const auto& r) { return r.get() == request; });
}

void WebSystem::Complete(WebRequest* request, int curlResult) {
    auto keep = std::find_if(m_Running.begin(), m_Running.end(), [&](const auto& r) { return r.get() == request; });
    if (keep == m_Running.end()) return;
    std::shared_ptr<WebRequest> r = *keep;
    auto* easy = static_cast<CURL*>(r->m_Easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    r->m_Status = status;  // libcurl gives 0 for file addresses
    std::string detail = r->m_ErrorBuffer;
    Detach(r.get());

    auto result = static_cast<CURLcode>(curlResult);
    if (result == CURLE_OK) {
        if (r->m_Status >= 400) {
            r->Finish("HTTP " + std::to_string(r->m_Status));
            return;
        }
        if (r->m_OnSuccess) r->m_OnSuccess(*r);
        r->Finish({});
        return;
    }
    if (r->m_OverLimit || result == CURLE_FILESIZE_EXCEEDED) {
        r->Finish("the response is larger than the limit of " + std::to_string(r->m_Options.maxBytes) + " bytes");
    } else if (result == CURLE_OPERATION_TIMEDOUT) {
        r->Finish("timed out after " + FormatSeconds(r->m_Options.timeoutSeconds) + " s");
    } else {
        std::string text = curl_easy_strerror(result);
        if (!detail.empty()) text += ": " + detail;
        r->Finish(text);
    }
}

void WebSystem::BeginFrame() {
    if (!m_Multi) {
        for (auto& r : m_Queue) r->Finish("downloads are not available: libcurl did not start");
        m_Queue.clear();
        return;
    }
    StartQueued();
    if (m_Running.empty()) return;
    auto* multi = static_cast<CURLM*>(m_Multi);
    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        WebRequest* request = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
        // Complete removes the handle, which invalidates msg: copy what is needed first.
        int result = msg->data.result;
        if (request) Complete(request, result);
    }
    for (auto& r : m_Running) {
        curl_off_t length = -1;
        if (curl_easy_getinfo(static_cast<CURL*>(r->m_Easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            r->m_ExpectedBytes = length;
    }
    // Slots freed this frame start their next transfer now rather than a frame later.
    size_t before = m_Running.size();
    StartQueued();
    if (m_Running.size() > before) curl_multi_perform(multi, &stillRunning);
}

}  // namespace lh
