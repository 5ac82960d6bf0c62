// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a window does for a judged answer besides the movie: the counter, its
// status-bar panel and the sound.  The pause after it is the exercise's own.
class AnswerFeedback
{
public:
    virtual ~AnswerFeedback() = default;
    virtual void rightAnswer() = 0;
    virtual void wrongAnswer() = 0;
};
