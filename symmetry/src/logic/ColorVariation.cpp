// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorVariation.h"

#include "RandomSource.h"
#include "Rounding.h"

// Mixes colours channel by channel and moves a stroke's work colour one step at a time. BlendColor
// serves the shade mode of UpdateColor, whose ShadePos and ShadeUp carry over between calls; the
// random mode draws from the given RandomSource, or from the shared instance when none was given.
BgrColor BlendColor(BgrColor Primo, BgrColor Secondo, int weight)
{
    auto mix = [weight](int p, int s) {
        const double v = double(weight) * p / 255.0 + double(s) * (255 - weight) / 255.0;
        return int(roundHalfEvenInt(v));
    };
    return Bgr::make(mix(Bgr::red(Primo), Bgr::red(Secondo)), mix(Bgr::green(Primo), Bgr::green(Secondo)),
                     mix(Bgr::blue(Primo), Bgr::blue(Secondo)));
}

ColorVariation::ColorVariation(RandomSource* random)
    : m_random(random)
{
}

bool ColorVariation::UpdateColor(const Stroke& s, BgrColor& workColor)
{
    const int v = s.variance;
    if (v <= 0)
        return false;
    if (s.shadeMode) {
        // The step is spread over the images of one event: variance 40 with 4 images moves
        // ShadePos by 10 each time.
        const float d = float(v) / s.imageCount;
        ShadePos = ShadeUp ? ShadePos + d : ShadePos - d;
        // Clamping and turning round makes the walk bounce: at 250 going up by 10 it stops at 255,
        // and the next step goes down.
        if (ShadePos > 255) {
            ShadePos = 255;
            ShadeUp = !ShadeUp;
        } else if (ShadePos < 0) {
            ShadePos = 0;
            ShadeUp = !ShadeUp;
        }
        const BgrColor own = s.strokeButton == 1 ? s.left : s.right;
        const BgrColor other = s.strokeButton == 1 ? s.right : s.left;
        // Weight 0 gives the button's own colour and 255 gives the other button's colour.
        workColor = BlendColor(other, own, int(roundHalfEvenInt(ShadePos)));
        return true;
    }
    // Random walk of one channel.  The program's generator is drawn on; it
    // is not seeded again at every step (a clock reseed repeats its draws).
    RandomSource& rnd = m_random ? *m_random : RandomSource::instance();
    int ch[3] = {Bgr::green(workColor), Bgr::red(workColor), Bgr::blue(workColor)}; // channel 0 green, 1 red, 2 blue
    const int channel = rnd.draw(3);
    const int direction = rnd.draw(2);
    int& c = ch[channel];
    if (direction == 0) {
        // A step that would leave 0..255 is skipped rather than clamped: with c at 250 and v at
        // 10, c stays 250.
        if (c + v < 256)
            c += v;
    } else if (c >= v) {
        c -= v;
    }
    // The array holds green, red, blue, so it is put back in red, green, blue order.
    workColor = Bgr::make(ch[1], ch[0], ch[2]);
    return true;
}
