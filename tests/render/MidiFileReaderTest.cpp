/*
 * Tests parseMidiFile and readMidiFile on Standard MIDI Files built in memory. Header and track
 * chunks are assembled from big-endian fields, and expectSequence compares each parsed event's
 * time in seconds and its three bytes. The cases cover format 0 and format 1 files, tempo maps,
 * running status, skipped meta and system-exclusive events, and time-code divisions. They also
 * cover refusals, which must name the file and the byte offset of the fault, and refusals of paths
 * that are no regular file or are too large.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "MidiFileReader.h"
#include "support/TempFolder.h"

using render::MidiFileError;
using render::MidiSequence;
using render::parseMidiFile;
using tolvaren::testing::TempFolder;
using tolvaren::testing::writeBytes;
using Bytes = std::vector<uint8_t>;

namespace {

// Delta 0 followed by the end-of-track meta event; track() appends it to every track body.
const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Most significant byte first, keeping only the low count bytes of value; for example,
// bigEndian(480, 2) gives {0x01, 0xE0}.
Bytes bigEndian(uint32_t value, int count)
{
    Bytes bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

// A chunk is four ID characters, the body length as four big-endian bytes, then the body; id must
// point to at least four characters.
Bytes chunk(const char* id, const Bytes& body)
{
    return join({Bytes(id, id + 4), bigEndian(static_cast<uint32_t>(body.size()), 4), body});
}

// The header body is six bytes: format, track count and division, each as two big-endian bytes.
Bytes header(int format, int tracks, int division)
{
    return chunk("MThd", join({bigEndian(format, 2), bigEndian(tracks, 2), bigEndian(division, 2)}));
}

Bytes track(const Bytes& events) { return chunk("MTrk", join({events, kEndOfTrack})); }

// Messages with one data byte are expected with a trailing 0, as the program change and channel
// pressure cases show.
struct Expected {
    double seconds;
    std::array<uint8_t, 3> bytes;
};

void expectSequence(const MidiSequence& actual, const std::vector<Expected>& expected)
{
    // Asserting the size first keeps the loop from indexing past either vector; times agree within
    // 1e-9 s.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].seconds, expected[i].seconds, 1e-9) << "event " << i;
        EXPECT_EQ(actual[i].bytes, expected[i].bytes) << "event " << i;
    }
}

}  // namespace

TEST(MidiFileReader, FormatZeroPlaysAtTheDefaultTempo)
{
    // With 96 ticks a quarter and no tempo event, a 96-tick delta lands at 0.5 s, which means 120
    // beats a minute. The following 48 ticks add a quarter second.
    const Bytes file = join({header(0, 1, 96), track({0x00, 0x90, 60, 100,  //
                                                      0x60, 0x80, 60, 0,    //
                                                      0x30, 0xB0, 64, 127})});
    expectSequence(parseMidiFile(file, "song.mid"),
                   {{0, {0x90, 60, 100}}, {0.5, {0x80, 60, 0}}, {0.75, {0xB0, 64, 127}}});
}

TEST(MidiFileReader, FormatOneMergesTracksUnderOneTempoMap)
{
    // One second a quarter, then a quarter of a second from the second beat on; an unknown
    // chunk between the tracks is passed over.
    const Bytes conductor = track({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  //
                                   0x87, 0x40, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90});
    // The melody's events fall one, two and three quarters in, and the bass note two quarters in.
    // The tempo map puts them at 1, 2, 2 and 2.25 s. Both tracks have an event at 2.0 s, and the
    // test expects the melody's first, in track order.
    const Bytes melody = track({0x83, 0x60, 0x90, 60, 90,  //
                                0x83, 0x60, 0x90, 62, 90,  //
                                0x83, 0x60, 0x80, 62, 0});
    const Bytes bass = track({0x87, 0x40, 0x90, 36, 70});
    const Bytes file = join({header(1, 3, 480), conductor, chunk("XFIL", {1, 2, 3}), melody, bass});
    expectSequence(parseMidiFile(file, "song.mid"), {{1.0, {0x90, 60, 90}},
                                                     {2.0, {0x90, 62, 90}},
                                                     {2.0, {0x90, 36, 70}},
                                                     {2.25, {0x80, 62, 0}}});
}

TEST(MidiFileReader, PassesEveryChannelMessageAndSkipsMetaAndSystemExclusive)
{
    // The third note keeps the status of the first across the text event, as its expected 0x91
    // shows. The sysex and the escape produce no event.
    const Bytes file = join({header(0, 1, 96), track({
                                                   0x00, 0x91, 60, 64,                  // note on
                                                   0x00, 62, 65,                        // running status
                                                   0x00, 0xFF, 0x01, 0x02, 'h', 'i',    // text
                                                   0x00, 63, 66,                        // still running
                                                   0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7,  // sysex
                                                   0x00, 0xF7, 0x01, 0x42,              // escape
                                                   0x00, 0xA1, 60, 20,                  // aftertouch
                                                   0x00, 0xC1, 5,                       // program
                                                   0x00, 0xD1, 30,                      // pressure
                                                   0x00, 0xE1, 0x00, 0x40,              // bend
                                                   0x00, 0xB1, 7, 100,                  // controller
                                               })});
    expectSequence(parseMidiFile(file, "song.mid"), {{0, {0x91, 60, 64}},
                                                     {0, {0x91, 62, 65}},
                                                     {0, {0x91, 63, 66}},
                                                     {0, {0xA1, 60, 20}},
                                                     {0, {0xC1, 5, 0}},
                                                     {0, {0xD1, 30, 0}},
                                                     {0, {0xE1, 0x00, 0x40}},
                                                     {0, {0xB1, 7, 100}}});
}

TEST(MidiFileReader, TimeCodeDivisionsCountTicksPerFrame)
{
    struct Case {
        int framesPerSecond;
        int ticksPerFrame;
        double secondsFor1000Ticks;
    };
    // Ticks a second are frames times ticks a frame. 25·40 = 1000, so 1000 ticks last 1 s, and
    // 24·4 = 96 gives 1000/96 s. Rate 29 stands for 30/1.001 frames a second, so 10 ticks a frame
    // make 300/1.001 ticks a second.
    for (const Case& c : {Case{25, 40, 1.0}, Case{24, 4, 1000.0 / 96}, Case{29, 10, 1000 * 1.001 / 300}}) {
        // The high byte holds minus the frame rate; for 25 frames and 40 ticks, (256-25)<<8|40 =
        // 0xE728.
        const int division = (256 - c.framesPerSecond) << 8 | c.ticksPerFrame;
        // A tempo event changes nothing under time code.
        const Bytes file = join({header(0, 1, division), track({0x00, 0xFF, 0x51, 0x03, 0x01, 0x00, 0x00,  //
                                                                0x87, 0x68, 0x90, 60, 1})});
        const MidiSequence sequence = parseMidiFile(file, "smpte.mid");
        ASSERT_EQ(sequence.size(), 1u);
        EXPECT_NEAR(sequence[0].seconds, c.secondsFor1000Ticks, 1e-9) << c.framesPerSecond;
    }
}

TEST(MidiFileReader, RefusesMalformedFilesNamingTheOffset)
{
    const Bytes head = header(0, 1, 96);  // 14 bytes: a track's events start at byte 22
    struct Case {
        const char* fault;
        Bytes file;
        size_t offset;
    };
    // Offsets are where the reader must report each fault. In the 14-byte header the length is at
    // 4, the format at 8, the track count at 10 and the division at 12. A track's length is at 18,
    // and after one empty track the next chunk starts at 26.
    const Case cases[] = {
        {"no header", {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}, 0},
        {"empty file", {}, 0},
        {"short header", chunk("MThd", {0, 0, 0, 1}), 4},
        {"header beyond the file", join({Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 100}, Bytes(6, 0)}), 4},
        {"format 2", header(2, 1, 96), 8},
        {"no tracks", header(0, 0, 96), 10},
        {"zero division", header(0, 1, 0), 12},
        {"bad time code rate", header(0, 1, (256 - 26) << 8 | 4), 12},
        {"track beyond the file", join({head, Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 100}, kEndOfTrack}), 18},
        {"missing track", join({header(1, 2, 96), track({})}), 26},
        {"truncated chunk header", join({header(1, 2, 96), track({}), Bytes{'M', 'T', 'r'}}), 26},
        {"running status without a status", join({head, track({0x00, 60, 64})}), 23},
        {"event past the end of its track", join({head, chunk("MTrk", {0x00, 0x90, 60})}), 24},
        {"meta past the end of its track", join({head, chunk("MTrk", {0x00, 0xFF, 0x01, 0x10, 'x'})}), 26},
        {"delta past the end of its track", join({head, chunk("MTrk", {0x00, 0x90, 60, 1, 0x81})}), 27},
        {"five-byte number", join({head, track({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1})}), 22},
        {"status where data belongs", join({head, track({0x00, 0x90, 60, 0x90})}), 25},
        {"system common message", join({head, track({0x00, 0xF4})}), 23},
        {"broken tempo", join({head, track({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})}), 23},
    };
    // A parse that returns counts as a failure. The message must begin with the file name, then
    // "byte", the offset and a colon.
    for (const Case& c : cases) {
        try {
            parseMidiFile(c.file, "bad.mid");
            ADD_FAILURE() << c.fault << ": accepted";
        } catch (const MidiFileError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("bad.mid: byte " + std::to_string(c.offset) + ": ", 0), 0u)
                << c.fault << ": " << error.what();
        }
    }
}

// At about 16.7 s a tick, 2^28 ticks come to roughly 4.5 billion seconds, so the reader must throw
// instead of returning the event.
TEST(MidiFileReader, RefusesASongThatWouldPlayForHours)
{
    // One tick a quarter note of 16.7 seconds, and an event 2^28 ticks away.
    const Bytes file = join({header(0, 1, 1), track({0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF,  //
                                                     0x8F, 0xFF, 0xFF, 0x7F, 0x90, 60, 1})});
    EXPECT_THROW(parseMidiFile(file, "long.mid"), MidiFileError);
}

TEST(MidiFileReader, RefusesWhatIsNoFileOrTooLargeBeforeReadingIt)
{
    // Each of these would once hang, exhaust the memory or take a long while before refusing.
    TempFolder folder;
    // A FIFO with no writer would block a plain open or read.
    const auto pipe = folder / "pipe.mid";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const auto huge = folder / "huge.mid";
    writeBytes(huge, "");
    std::filesystem::resize_file(huge, render::kMaxMidiFileBytes + 1);  // sparse: costs no disk

    // A missing path, a directory, an endless device, the FIFO and a file one byte over
    // kMaxMidiFileBytes. Each must throw MidiFileError with a message starting with the path and a
    // colon.
    for (const std::string& file : {std::string("no-such-folder/song.mid"), std::string("."),
                                   std::string("/dev/zero"), pipe.string(), huge.string()}) {
        try {
            render::readMidiFile(file);
            ADD_FAILURE() << file << ": read";
        } catch (const MidiFileError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(file + ": ", 0), 0u) << error.what();
        }
    }
}
