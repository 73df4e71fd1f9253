/*
 * Turns the bytes of a Standard MIDI File, format 0 or 1, into channel messages timed in seconds.
 * Parser reads the header and then every MTrk chunk into one list of tick-stamped events, which
 * also carries tempo changes. It sorts that list stably by tick, then converts ticks to seconds by
 * walking the tempo map. Each malformed case throws MidiFileError naming the file and the byte
 * offset. readMidiFile checks the path's type and size before reading the whole file and handing
 * it to parseMidiFile.
 */
#include "MidiFileReader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace render {

namespace {

// At 480 ticks per quarter note, this makes one tick last 500000 / 480 ≈ 1042 microseconds.
constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note: 120 beats a minute

// offset is where the event starts in the file, kept so that timed can report it in an error.
struct TrackEvent {
    uint64_t tick;
    size_t offset;
    // Zero for a channel message; otherwise microseconds per quarter note from a tempo event.
    uint32_t tempo;
    std::array<uint8_t, 3> bytes;
};

std::string hexByte(uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Data bytes that follow a status: one for program change and channel pressure, two for every
// other channel message.
int dataBytesOf(uint8_t status)
{
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Holds references to the bytes and the name, so it must not outlive them.
class Parser {
public:
    Parser(const std::vector<uint8_t>& data, const std::string& name) : data(data), name(name) {}

    MidiSequence parse()
    {
        readHeader();
        readChunks();
        // stable_sort keeps events of the same tick in track order and, within a track, in file
        // order, which MidiSequence's ordering rule needs.
        std::stable_sort(events.begin(), events.end(),
                         [](const TrackEvent& a, const TrackEvent& b) { return a.tick < b.tick; });
        return timed();
    }

private:
    [[noreturn]] void fail(size_t offset, const std::string& what) const
    {
        throw MidiFileError(name + ": byte " + std::to_string(offset) + ": " + what);
    }

    // Reads count bytes from offset, most significant first; each caller checks the range
    // beforehand.
    uint32_t bigEndian(size_t offset, int count) const
    {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i)
            value = value << 8 | data[offset + i];
        return value;
    }

    void readHeader()
    {
        if (data.size() < 8 || !std::equal(data.begin(), data.begin() + 4, "MThd"))
            fail(0, "not a Standard MIDI File (no MThd header)");
        const uint32_t length = bigEndian(4, 4);
        if (length < 6)
            fail(4, "header chunk of " + std::to_string(length) + " bytes is too short");
        // Cannot wrap, because a size of at least 8 was checked first. A header longer than 6
        // bytes is accepted, and its extra bytes are skipped through chunkStart.
        if (length > data.size() - 8)
            fail(4, "header chunk length " + std::to_string(length) + " goes beyond the end of the file");
        const uint32_t format = bigEndian(8, 2);
        if (format > 1)
            fail(8, "format " + std::to_string(format) + " is not supported (only formats 0 and 1)");
        trackCount = bigEndian(10, 2);
        if (trackCount == 0)
            fail(10, "the file declares no tracks");
        readDivision(bigEndian(12, 2));
        chunkStart = 8 + size_t{length};
    }

    // With the top bit clear, the value is ticks per quarter note: 0x01E0 gives 480. With it set,
    // the high byte is a negative frame rate and the low byte ticks per frame: 0xE728 gives 25
    // frames a second and 40 ticks, so one tick lasts 1/1000 s.
    void readDivision(uint32_t division)
    {
        if (!(division & 0x8000)) {
            if (division == 0)
                fail(12, "time division of zero ticks per quarter note");
            ticksPerQuarter = division;
            return;
        }
        const int framesPerSecond = -static_cast<int8_t>(division >> 8);
        const uint32_t ticksPerFrame = division & 0xFF;
        if (framesPerSecond != 24 && framesPerSecond != 25 && framesPerSecond != 29 &&
            framesPerSecond != 30)
            fail(12, "SMPTE time division of " + std::to_string(framesPerSecond) +
                         " frames a second (24, 25, 29 or 30 expected)");
        if (ticksPerFrame == 0)
            fail(13, "SMPTE time division of zero ticks per frame");
        // Format 29 is drop-frame time code, 30000/1001 frames a second.
        const double rate = framesPerSecond == 29 ? 30000.0 / 1001.0 : framesPerSecond;
        secondsPerSmpteTick = 1.0 / (rate * ticksPerFrame);
    }

    void readChunks()
    {
        size_t pos = chunkStart;
        uint32_t tracksRead = 0;
        // Only MTrk chunks count against the declared track count, and reading stops once that
        // many have been read, whatever bytes follow.
        while (tracksRead < trackCount) {
            if (data.size() - pos < 8)
                fail(pos, "the file ends after " + std::to_string(tracksRead) + " of " +
                              std::to_string(trackCount) + " tracks");
            const uint32_t length = bigEndian(pos + 4, 4);
            // The length is compared with the remaining bytes rather than added to pos, so the
            // check itself cannot overflow.
            if (length > data.size() - pos - 8)
                fail(pos + 4, "chunk length " + std::to_string(length) +
                                  " goes beyond the end of the file");
            // Chunks of unknown types are skipped, as the format asks readers to do.
            if (std::equal(data.begin() + pos, data.begin() + pos + 4, "MTrk")) {
                readTrack(pos + 8, pos + 8 + length);
                ++tracksRead;
            }
            pos += 8 + size_t{length};
        }
    }

    // Seven bits per byte, with the high bit set on every byte but the last: 0x81 0x00 gives 128.
    // pos moves past the number, and a fifth byte fails.
    uint32_t readVariableLength(size_t& pos, size_t end) const
    {
        const size_t start = pos;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            if (pos >= end)
                fail(pos, "variable-length number runs past the end of its track");
            const uint8_t byte = data[pos++];
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                return value;
        }
        fail(start, "variable-length number longer than four bytes");
    }

    void need(size_t pos, size_t count, size_t end) const
    {
        // Written as count > end - pos so that a huge count cannot wrap; pos must not be past end.
        if (count > end - pos)
            fail(pos, "event runs past the end of its track");
    }

    // Meta and system-exclusive events leave the running status in place: the format says
    // they cancel it, but files that rely on it surviving them are common, and nothing else
    // could be meant.
    void readTrack(size_t pos, size_t end)
    {
        uint64_t tick = 0;
        // Running status starts empty in each track, so the first channel event of a track must
        // carry its own status.
        uint8_t running = 0;
        while (pos < end) {
            tick += readVariableLength(pos, end);
            need(pos, 1, end);
            const size_t offset = pos;
            const uint8_t first = data[pos];
            if (first == 0xFF) {
                need(++pos, 1, end);
                const uint8_t type = data[pos++];
                const uint32_t length = readVariableLength(pos, end);
                need(pos, length, end);
                // End of Track stops reading the track at once; any bytes after it, up to the
                // chunk's end, are ignored.
                if (type == 0x2F)
                    return;
                // Set Tempo is kept as an event with a nonzero tempo; every other meta event is
                // skipped.
                if (type == 0x51)
                    events.push_back({tick, offset, tempoAt(offset, pos, length), {}});
                pos += length;
                continue;
            }
            if (first == 0xF0 || first == 0xF7) {
                ++pos;
                const uint32_t length = readVariableLength(pos, end);
                need(pos, length, end);
                pos += length;
                continue;
            }
            // 0xF1 to 0xFE are system common and real-time statuses, which cannot stand in a
            // track; 0xFF was handled above.
            if (first > 0xF0)
                fail(offset, "status byte " + hexByte(first) + " does not belong in a MIDI file");
            if (first & 0x80) {
                running = first;
                ++pos;
            } else if (!running) {
                fail(offset, "running status without a status");
            }
            const int count = dataBytesOf(running);
            need(pos, count, end);
            TrackEvent event{tick, offset, 0, {running, 0, 0}};
            for (int i = 0; i < count; ++i, ++pos) {
                // A data byte has its top bit clear, so a set bit means the event ends early.
                if (data[pos] & 0x80)
                    fail(pos, "status byte " + hexByte(data[pos]) + " where a data byte belongs");
                event.bytes[1 + i] = data[pos];
            }
            events.push_back(event);
        }
    }

    uint32_t tempoAt(size_t offset, size_t pos, uint32_t length) const
    {
        // A tempo must be exactly three bytes and nonzero.
        const uint32_t tempo = length == 3 ? bigEndian(pos, 3) : 0;
        if (tempo == 0)
            fail(offset, "tempo event without a valid tempo");
        return tempo;
    }

    MidiSequence timed() const
    {
        MidiSequence sequence;
        double secondsAtTempo = 0;
        uint64_t tickAtTempo = 0;
        uint32_t tempo = kDefaultTempo;
        for (const TrackEvent& event : events) {
            // With ticks per quarter, time grows from the last tempo change at tempo / (1e6 ×
            // ticksPerQuarter) seconds a tick. At 480 ticks and 500000 microseconds, tick 960 with
            // no tempo event is 960 × 500000 / 480e6 = 1 s. With a time code division,
            // ticksPerQuarter stays 0 and each tick has a fixed length.
            const double seconds =
                ticksPerQuarter
                    ? secondsAtTempo + static_cast<double>(event.tick - tickAtTempo) * tempo /
                                           (1e6 * ticksPerQuarter)
                    : static_cast<double>(event.tick) * secondsPerSmpteTick;
            if (event.tempo) {
                // Time code divisions fix the time of a tick; tempo events do not change it.
                secondsAtTempo = seconds;
                tickAtTempo = event.tick;
                tempo = event.tempo;
                continue;
            }
            // The song's length is bounded by kMaxSongSeconds, which the message gives in whole
            // hours.
            if (seconds > kMaxSongSeconds)
                fail(event.offset, "event lies more than " +
                                       std::to_string(static_cast<int>(kMaxSongSeconds / 3600)) +
                                       " hours into the song");
            sequence.push_back({seconds, event.bytes});
        }
        return sequence;
    }

    const std::vector<uint8_t>& data;
    const std::string& name;
    uint32_t trackCount = 0;
    size_t chunkStart = 0;
    uint32_t ticksPerQuarter = 0;
    double secondsPerSmpteTick = 0;
    std::vector<TrackEvent> events;
};

}  // namespace

MidiSequence parseMidiFile(const std::vector<uint8_t>& data, const std::string& name)
{
    return Parser(data, name).parse();
}

MidiSequence readMidiFile(const std::filesystem::path& file)
{
    const std::string name = file.string();
    // Looked at before opening: opening a pipe would wait for a writer, and reading a device
    // or an endless file would never end.
    std::error_code error;
    // status is taken without opening the file, and not_found is tested before error so that a
    // missing file gets its own message.
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        throw MidiFileError(name + ": no such file");
    if (error)
        throw MidiFileError(name + ": " + error.message());
    if (std::filesystem::is_directory(status))
        throw MidiFileError(name + ": is a folder, not a MIDI file");
    if (!std::filesystem::is_regular_file(status))
        throw MidiFileError(name + ": is a device, a pipe or a socket, not a MIDI file");
    const uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        throw MidiFileError(name + ": " + error.message());
    // The size is checked before the buffer is allocated, so the allocation is bounded by
    // kMaxMidiFileBytes.
    if (size > kMaxMidiFileBytes)
        throw MidiFileError(name + ": larger than " + std::to_string(kMaxMidiFileBytes >> 20) +
                            " MiB, which no MIDI file is");
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw MidiFileError(name + ": cannot be opened for reading");
    std::vector<uint8_t> data(size);
    stream.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size));
    if (stream.bad())
        throw MidiFileError(name + ": cannot be read");
    // A short read, or bytes beyond the measured size, means the file changed between file_size
    // and the read.
    if (static_cast<uintmax_t>(stream.gcount()) != size ||
        stream.peek() != std::char_traits<char>::eof())
        throw MidiFileError(name + ": changed while it was being read");
    return parseMidiFile(data, name);
}

}  // namespace render
