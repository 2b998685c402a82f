// AudioWorker: the audio module's background thread. It decodes short clips whole (most
// urgent first) and keeps every live AudioStream filled ahead of the mixer, so neither
// the main thread nor the mixer's ever decodes. It starts on the first job and is stopped
// (joined) by Stop, which the audio system calls when its world goes; the next job starts
// it again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lh {

class AudioClip;
class AudioStream;

class AudioWorker {
public:
    // Queues a whole decode (the clip is held weakly: a clip dropped meanwhile is skipped).
    static void QueueDecode(const std::shared_ptr<const AudioClip>& clip, bool urgent);
    // Keeps the stream filled while anyone holds it; Wake makes the worker look at once.
    static void AddStream(const std::shared_ptr<AudioStream>& stream);
    static void Wake();
    // Decodes queued or running.
    static int Pending();
    // Lines the worker wants logged (failed decodes), for the main thread to log.
    static std::vector<std::string> TakeMessages();
    // Joins the thread. Queued decodes stay queued and run when the worker starts again.
    static void Stop();

    // Internal: the worker decoded a clip (or failed to, with a reason).
    static void Report(std::string line);
    // Internal: the whole decode of one clip, on the worker.
    static void DecodeOne(const AudioClip& clip);
};

}  // namespace lh
