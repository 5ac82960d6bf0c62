// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Geometry of the symmetric replication: the mirror table, the number of
// images an event draws, the angle reference and the sector loop.
namespace Replication {

struct Pt
{
    float x;
    float y;
};

// The mirror images of (x, y) on a W x H canvas, in table order, the point
// itself first.  sym[i] is the mirror switch i.  Returns how many were
// written to out (1..9).  With both axis switches on, the point image
// (W - x, H - y) appears twice (rows 4 and 9).
int mirrorImages(float x, float y, float W, float H, const bool sym[4], Pt out[9]);

// The same table for one row: true when row r (1..9) applies, and its image.
bool mirrorRowApplies(int row, const bool sym[4]);
Pt mirrorRow(int row, float x, float y, float W, float H);

// Number of images one event draws (set at each press): the rows of the
// mirror table that apply, or the sector count with rotation on.
int imageCount(const bool sym[4], bool multiOn, int sectorCount);

// Direction of (x - cx, y - cy), with the conventions of the classic
// drawing routine: 0 at the reference point itself, quadrants to the left
// shifted by -pi, straight up 3*pi/2.
float AngleFromCenter(float cx, float cy, float x, float y);

// The sector loop: step = 2*pi / n rounded to single precision, offsets 0,
// step, 2*step ... accumulated in single precision while they stay at or
// below 2*pi rounded to single precision.  Calls f(offset) once per image.
constexpr double TwoPi = 6.28318530717958;
constexpr float TwoPiSingle = 6.2831854820251465f;

template <class F>
inline int sectorLoop(int n, float& AngleOffset, F&& f)
{
    if (n < 1)
        n = 1;
    const float step = float(TwoPi / n);
    int count = 0;
    AngleOffset = 0.0f;
    do {
        f(AngleOffset);
        ++count;
        volatile float next = AngleOffset + step; // kept in single precision
        AngleOffset = next;
    } while (AngleOffset <= TwoPiSingle);
    return count;
}

// How many images the sector loop draws for n sectors (n or n + 1).
int sectorLoopCount(int n);

} // namespace Replication
