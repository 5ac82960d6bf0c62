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
    const int v = t.startsWith(QStringLiteral("&H"), Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16) : t.toInt(&ok);
    return ok ? v : 0;
}

void CaricaPersonaggio(std::unique_ptr<SpeakingCharacter>& merlino, QWidget* window)
{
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
    Brolle::PrefissoVoce = SpeechTags::voicePrefix(imp.VelocitaVoce, imp.TonoVoce);
    if (!merlino)
        return;
    int style = merlino->balloonStyle();
    style = imp.FumettoVisibile ? (style | SpeakingCharacter::BalloonOn) : (style & ~SpeakingCharacter::BalloonOn);
    merlino->setBalloonStyle(style);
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
    const QSize size = CharacterPlacement::grown(merlino->size(), merlino->designSize());
    merlino->setCharacterHeight(size.height());
    merlino->setCharacterWidth(size.width());
    if (!picMerlino || !merlino->parentWidget())
        return;
    const QPoint topLeft = picMerlino->parentWidget()
        ? picMerlino->parentWidget()->mapTo(merlino->parentWidget(), picMerlino->pos())
        : picMerlino->pos();
    const QPoint at = CharacterPlacement::fromGeometry(QRect(topLeft, picMerlino->size()));
    merlino->setCharacterLeft(at.x());
    merlino->setCharacterTop(at.y());
}

void Parla(SpeakingCharacter* merlino, const QString& testo)
{
    if (!merlino)
        return;
    merlino->stopAll();
    merlino->speak(Brolle::PrefissoVoce + testo);
}

void ScaricaPersonaggio(std::unique_ptr<SpeakingCharacter>& merlino)
{
    if (merlino)
        merlino->stopAll();
    merlino.reset();
}

} // namespace PersonaggioFinestra
