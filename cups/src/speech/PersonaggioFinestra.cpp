// SPDX-License-Identifier: GPL-3.0-or-later
#include "PersonaggioFinestra.h"

#include "CharacterPlacement.h"
#include "SpeakingCharacter.h"
#include "SpeechTags.h"
#include "StatoBrolle.h"

namespace PersonaggioFinestra {

int LinguaDaTesto(const QString& lingua)
{
    const QString t = lingua.trimmed();
    bool ok = false;
    // An "&H" or "&h" prefix reads the rest as hexadecimal. An empty text, or digits that don't
    // parse in their base, leave ok false and give 0.
    const int v = t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16) : t.toInt(&ok);
    return ok ? v : 0;
}

void CaricaPersonaggio(std::unique_ptr<SpeakingCharacter>& merlino, QWidget* window)
{
    // The old character is destroyed before the new one is built, so the two never exist at once.
    merlino.reset();
    merlino = std::make_unique<SpeakingCharacter>(window);
    merlino->setObjectName(QStringLiteral("Merlino"));
    merlino->load(Brolle::Imp.Personaggio);
    merlino->setLanguageId(LinguaDaTesto(Brolle::LinguaPersonaggio));
    merlino->setBalloonFont(Brolle::Imp.FontFumetto, Brolle::Imp.DimensioneFontFumetto);
}

void ImpostaMerlino(SpeakingCharacter* merlino)
{
    const Impostazioni& imp = Brolle::Imp;
    // The prefix is rebuilt even when there is no character, so Parla's prefix still follows the
    // current settings.
    Brolle::PrefissoVoce = SpeechTags::voicePrefix(imp.VelocitaVoce, imp.TonoVoce);
    if (!merlino)
        return;
    int style = merlino->balloonStyle();
    style = imp.FumettoVisibile ? (style | SpeakingCharacter::BalloonOn) : (style & ~SpeakingCharacter::BalloonOn);
    merlino->setBalloonStyle(style);
    // The style is read again after the first set, so the size-to-text change starts from whatever
    // the character actually kept.
    style = merlino->balloonStyle();
    style = imp.FumettoContieneTesto ? (style | SpeakingCharacter::BalloonSizeToText)
                                     : (style & ~SpeakingCharacter::BalloonSizeToText);
    merlino->setBalloonStyle(style);
    merlino->setBalloonFont(imp.FontFumetto, imp.DimensioneFontFumetto);
    merlino->setVoiceMode(imp.ModoVoce);
}

void PosizionaPersonaggio(SpeakingCharacter* merlino, const QWidget* picMerlino)
{
    if (!merlino || !merlino->isLoaded())
        return;
    merlino->show();
    const QSize size = CharacterPlacement::grown(merlino->grownSize(), merlino->designSize());
    merlino->setGrownSize(size);
    merlino->setCharacterHeight(size.height());
    merlino->setCharacterWidth(size.width());
    SistemaPersonaggio(merlino, picMerlino);
}

void SistemaPersonaggio(SpeakingCharacter* merlino, const QWidget* picMerlino)
{
    // The parent widget is required because the marker's position is mapped into the character's
    // parent's coordinates.
    if (!merlino || !merlino->isLoaded() || !picMerlino || !merlino->parentWidget())
        return;
    const QWidget* area = picMerlino->parentWidget();
    // The marker's pos() is relative to its own parent, so it is mapped into the character's
    // parent to share one coordinate system.
    const QPoint topLeft = area ? area->mapTo(merlino->parentWidget(), picMerlino->pos()) : picMerlino->pos();
    const QRect box(topLeft, picMerlino->size());
    QRect place = box;
    // Clips to the area's rectangle; a marker lying wholly outside it leaves an empty place, and
    // the character is not moved.
    if (area)
        place &= QRect(area->mapTo(merlino->parentWidget(), QPoint(0, 0)), area->size());
    if (place.isEmpty())
        return;
    const QSize size = CharacterPlacement::fitted(merlino->grownSize(), place.size());
    const QRect r = CharacterPlacement::inPlace(CharacterPlacement::fromGeometry(box), size, place);
    merlino->setCharacterHeight(r.height());
    merlino->setCharacterWidth(r.width());
    merlino->setCharacterLeft(r.left());
    merlino->setCharacterTop(r.top());
}

void Parla(SpeakingCharacter* merlino, const QString& testo)
{
    if (!merlino)
        return;
    // Stopping first makes the new text replace anything playing or queued instead of waiting
    // behind it.
    merlino->stopAll();
    merlino->speak(Brolle::PrefissoVoce + testo);
}

void ScaricaPersonaggio(std::unique_ptr<SpeakingCharacter>& merlino)
{
    // The character is stopped while it still exists, and a null one is only reset.
    if (merlino)
        merlino->stopAll();
    merlino.reset();
}

} // namespace PersonaggioFinestra
