// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

class QWidget;
class SpeakingCharacter;

// The character routines that every talking window of Brolle carries (the
// configuration window and the six exercise windows), written once.  Each
// window holds its character in a std::unique_ptr<SpeakingCharacter> Merlino.
//
//   Form_Load:      CaricaPersonaggio(Merlino, this)
//   Form_Activate:  ImpostaMerlino(Merlino.get()) first; then, in an exercise
//                   window with Brolle::Imp.ParlatoAttivo,
//                   PosizionaPersonaggio(Merlino.get(), PicMerlino)
//   on a resize:    SistemaPersonaggio(Merlino.get(), PicMerlino)
//   to say a text:  Parla(Merlino.get(), text)  (stops, then speaks with
//                   Brolle::PrefissoVoce in front)
//   Form_Unload:    ScaricaPersonaggio(Merlino)
//
// A window without a character (a broken character file) works on: every
// routine accepts a character that is not loaded, and a null one.
namespace PersonaggioFinestra {

// A new character for the window (an earlier one is released), loaded by the
// name Brolle::Imp.Personaggio, hidden, with the language of
// Brolle::LinguaPersonaggio and the balloon font of the settings.
void CaricaPersonaggio(std::unique_ptr<SpeakingCharacter>& merlino, QWidget* window);

// Rebuilds Brolle::PrefissoVoce from the settings' speed and pitch, then sets
// the balloon (shown, sized to the text; other style bits kept), the balloon
// font and the voice mode.
void ImpostaMerlino(SpeakingCharacter* merlino);

// Shows the character, makes it 20 pixels taller and wider (at most twice its
// natural size: its grownSize()), and puts it in its place (SistemaPersonaggio).
void PosizionaPersonaggio(SpeakingCharacter* merlino, const QWidget* picMerlino);

// Puts the character in its place, the marker box picMerlino (its live
// geometry, within the area of the widget that holds it): its top-left corner
// a third of the way into the box, moved back as far as the box's right and
// bottom edges ask; a grown size larger than the box is shown smaller, in
// proportion, so it never leaves its place.  The windows call it again when
// they are resized.
void SistemaPersonaggio(SpeakingCharacter* merlino, const QWidget* picMerlino);

// The speaking step: everything said or queued is dropped, then the text is
// said with the voice prefix in front.
void Parla(SpeakingCharacter* merlino, const QString& testo);

// Stops the character and releases it.
void ScaricaPersonaggio(std::unique_ptr<SpeakingCharacter>& merlino);

// "&H410" -> 1040; a plain decimal number is read as such; 0 when unreadable.
int LinguaDaTesto(const QString& lingua);

} // namespace PersonaggioFinestra
