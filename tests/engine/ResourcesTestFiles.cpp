/*
 * Builds the smallest PNG and WAV files the tests need and puts them under a temporary resource
 * root. The byte builders append header fields in the order the formats ask for, big-endian for
 * PNG and little-endian for WAV. `ResourceFolder` points the application at its root and empties
 * the asset store at both ends of its life, and its `png` and `wav` writers add the extension and
 * pass the bytes to `write`.
 */
#include "tests/engine/ResourcesTestFiles.h"

#include <fstream>

#include "engine/Application.h"
#include "engine/resources/Resources.h"

namespace engine_test {
namespace {

void put32be(std::string& s, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
}
void put32le(std::string& s, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
}
void put16le(std::string& s, std::uint16_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::string pngBytes(std::uint32_t width, std::uint32_t height) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The length of the header body: 4 bytes of width, 4 of height and the 5 bytes below.
    put32be(s, 13);
    s += "IHDR";
    put32be(s, width);
    put32be(s, height);
    // The length is given because the literal holds zero bytes, and the string would otherwise end
    // at the first.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    put32be(s, 0);  // CRC: not checked by the reader
    return s;
}

std::string wavBytes(int sampleRate, int channels, int frames) {
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 2;
    const std::uint32_t dataBytes = blockAlign * static_cast<std::uint32_t>(frames);
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8 bytes of tag and length: the 44 bytes of header less 8
    // give 36, plus the samples.
    put32le(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32le(s, 16);
    put16le(s, 1);
    put16le(s, static_cast<std::uint16_t>(channels));
    put32le(s, static_cast<std::uint32_t>(sampleRate));
    // Bytes per second: 22050 Hz in stereo is 22050 × 4 = 88200.
    put32le(s, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    put16le(s, static_cast<std::uint16_t>(blockAlign));
    put16le(s, 16);
    s += "data";
    put32le(s, dataBytes);
    s.append(dataBytes, '\0');
    return s;
}

ResourceFolder::ResourceFolder() {
    std::filesystem::create_directories(root);
    engine::Application::setResourceRoot(root);
    // Assets are stored by path, so those loaded under an earlier root have to go or they would be
    // served for this one.
    engine::Resources::UnloadAll();
}

// The body runs before the members are destroyed, so the store is emptied while the folder still
// exists.
ResourceFolder::~ResourceFolder() { engine::Resources::UnloadAll(); }

void ResourceFolder::write(std::string_view relative, std::string_view bytes) const {
    const auto file = root / std::filesystem::path(std::string(relative));
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be loaded at once. Binary mode keeps the bytes from being changed as line ends.
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ResourceFolder::png(std::string_view path, std::uint32_t width, std::uint32_t height) const {
    write(std::string(path) + ".png", pngBytes(width, height));
}

void ResourceFolder::wav(std::string_view path, int sampleRate, int channels, int frames) const {
    write(std::string(path) + ".wav", wavBytes(sampleRate, channels, frames));
}

}  // namespace engine_test
