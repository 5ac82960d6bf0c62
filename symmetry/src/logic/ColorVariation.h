// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BgrColor.h"

class RandomSource;

// Mixes two colours: each channel is the nearest whole number (halves to
// even) to weight * Primo / 255 + Secondo * (255 - weight) / 255.  Weight 0
// gives Secondo, 255 gives Primo.
BgrColor BlendColor(BgrColor Primo, BgrColor Secondo, int weight);

// The colour drift of one stroke: a step after each image or after each
// event.  Shade mode walks between the stroke button's own colour and the
// other button's colour; random mode nudges one channel of the work colour.
class ColorVariation
{
public:
    // Input of one step.
    struct Stroke
    {
        int variance = 0;          // the variance box, 0..255
        bool shadeMode = false;    // Sfumato
        float imageCount = 1;      // images per event
        int strokeButton = 1;      // 1 left, 2 right, 4 middle
        BgrColor left = Bgr::Red;  // LeftPenColor
        BgrColor right = Bgr::Blue; // RightPenColor
    };

    explicit ColorVariation(RandomSource* random = nullptr);

    // Called at each press: the shade walk starts again at the own colour.
    // The walk's direction is kept from stroke to stroke.
    void startStroke() { ShadePos = 0; }

    // One step.  Returns true when workColor changed (it is left alone when
    // the variance is 0).
    bool UpdateColor(const Stroke& s, BgrColor& workColor);

    float ShadePos = 0;   // 0..255
    bool ShadeUp = false; // off when the program starts

private:
    RandomSource* m_random;
};
