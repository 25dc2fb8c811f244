#pragma once

// What FFmpeg itself prints. The encoder and Qt Multimedia's playback backend share the process's one
// FFmpeg, and its default printing fills the console on every start: the backend probes each hardware
// decoder (CUDA, VDPAU, VA-API) and FFmpeg reports every one this machine lacks as an error; the muxer
// prints statistics for every file. None of it is ours to act on, and the failures of our own calls reach
// our log through their results (the encoder's error, the player's error).
namespace FfmpegLibraryLog {

// Lets only FFmpeg's fatal lines through. Idempotent; any thread.
void keepToFatal();

} // namespace FfmpegLibraryLog
