// Resizes premultiplied 0xAARRGGBB pixels: each new pixel is the average of the old pixels'
// areas that it covers. Edges between whole groups of pixels stay where they fall, so the frames
// of a strip of images never bleed into each other when the strip's scale maps frame to frame.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint32_t> areaAverage(const std::vector<uint32_t>& source, int sourceWidth,
                                  int sourceHeight, int width, int height);
