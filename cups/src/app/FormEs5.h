// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CupExerciseWindow.h"

#include <array>

class FormEs5Logic;
class QFrame;
class ScenePlayer;

// "Insiemi": the sentence, the cup to judge, the yes-set and the no-set of
// ten small cups each in their frames, and the buttons 0 "yes", 1 "no",
// 2 "next".
class FormEs5 : public CupExerciseWindow
{
    Q_OBJECT
public:
    static FormEs5& instance();
    FormEs5();
    FormEs5Logic& logica() const { return *m_es; }

    ScenePlayer* ShockwaveFlash1 = nullptr;
    std::array<ScenePlayer*, 10> ShockwaveFlash2{};
    std::array<ScenePlayer*, 10> ShockwaveFlash3{};
    QList<QFrame*> Line1;

protected:
    void layoutFrame() override;
    void scanSelect(int i) override;

private:
    void aggiorna();
    FormEs5Logic* m_es;
};
