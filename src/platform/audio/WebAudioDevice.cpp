// AudioDevice in a web page: the queued frames play through Web Audio, each batch as a buffer
// scheduled right after the one before. Browsers start a page's sound only after the player has
// touched it, so the output is resumed on the first tap, click or key; until then the queue
// stands still, and the mixer's cap on queued sound keeps it short.
#include <emscripten/emscripten.h>

#include "platform/audio/AudioDevice.hpp"
#include "platform/core/Log.hpp"

// 1 when an audio context exists, 0 when the browser has no Web Audio.
EM_JS(int, mf_js_audio_open, (int rate), {
    var AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return 0;
    var a = {ctx: new AC(), rate: rate, next: 0, sources: []};
    Module.mfAudio = a;
    var resume = function() {
        if (a.ctx.state === "running") return;
        a.ctx.resume().then(function() {
            ["pointerdown", "touchend", "keydown"].forEach(function(t) { document.removeEventListener(t, resume, true); });
        }, function() {});
    };
    ["pointerdown", "touchend", "keydown"].forEach(function(t) { document.addEventListener(t, resume, true); });
    return 1;
});

EM_JS(void, mf_js_audio_queue, (const float* frames, int count), {
    var a = Module.mfAudio;
    if (!a) return;
    var buffer = a.ctx.createBuffer(2, count, a.rate);
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    var at = frames >> 2;
    for (var i = 0; i < count; i++) {
        left[i] = HEAPF32[at + 2 * i];
        right[i] = HEAPF32[at + 2 * i + 1];
    }
    var source = a.ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(a.ctx.destination);
    var start = Math.max(a.next, a.ctx.currentTime);
    source.start(start);
    a.next = start + count / a.rate;
    a.sources.push(source);
    source.onended = function() {
        var k = a.sources.indexOf(source);
        if (k >= 0) a.sources.splice(k, 1);
    };
});

EM_JS(void, mf_js_audio_clear, (), {
    var a = Module.mfAudio;
    if (!a) return;
    a.sources.forEach(function(s) { try { s.stop(); } catch (e) {} });
    a.sources = [];
    a.next = a.ctx.currentTime;
});

EM_JS(double, mf_js_audio_queued, (), {
    var a = Module.mfAudio;
    return a ? Math.max(0, a.next - a.ctx.currentTime) : 0;
});

EM_JS(void, mf_js_audio_close, (), {
    var a = Module.mfAudio;
    if (!a) return;
    a.sources.forEach(function(s) { try { s.stop(); } catch (e) {} });
    a.ctx.close();
    Module.mfAudio = null;
});

namespace mf {

AudioDevice::AudioDevice(int rate) : rate_(rate) {
    if (!mf_js_audio_open(rate)) {
        Log::Warning("audio: this browser has no Web Audio; sound is off");
        return;
    }
    initialised_ = true;
    device_ = 1;
    driver_ = "webaudio";
}

AudioDevice::~AudioDevice() {
    if (device_ != 0) mf_js_audio_close();
}

void AudioDevice::Queue(const float* frames, int count, double maxSeconds) {
    if (device_ == 0 || count <= 0) return;
    if (QueuedSeconds() > maxSeconds) mf_js_audio_clear();
    mf_js_audio_queue(frames, count);
}

double AudioDevice::QueuedSeconds() const {
    if (device_ == 0) return 0;
    return mf_js_audio_queued();
}

}  // namespace mf
