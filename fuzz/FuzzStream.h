// The fuzzer's input read as a stream of values for the commands of a target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

// Reads from the front; past the end every value is zero.
class Stream {
public:
    Stream(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool done() const { return position >= size; }

    uint8_t byte() { return position < size ? data[position++] : 0; }

    template <typename Value>
    Value raw()
    {
        Value value{};
        uint8_t bytes[sizeof(Value)] = {};
        for (uint8_t& b : bytes)
            b = byte();
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    // Mostly the values that break arithmetic, sometimes any bit pattern at all.
    float value()
    {
        constexpr float kNasty[] = {std::numeric_limits<float>::quiet_NaN(),
                                    -std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    -1e-40f, -1.0f, -0.0f, 0.0f, 0.5f, 1.0f, 1.0000001f, 2.0f, 1e10f};
        const uint8_t choice = byte();
        if (choice < 2 * std::size(kNasty))
            return kNasty[choice % std::size(kNasty)];
        return raw<float>();
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};
