// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dialoghi.h"

#include "CommDlgs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QWidget>

namespace Dialoghi {

bool ScegliColore(QWidget* owner, QWidget* target)
{
    QColorDialog d(Qt::black, owner);
    d.setObjectName(QStringLiteral("ScegliColore"));
    d.setOption(QColorDialog::DontUseNativeDialog);
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::black);
    if (d.exec() != QDialog::Accepted)
        return false;
    if (target) {
        QPalette p = target->palette();
        p.setColor(QPalette::WindowText, d.selectedColor());
        p.setColor(QPalette::ButtonText, d.selectedColor());
        p.setColor(QPalette::Text, d.selectedColor());
        target->setPalette(p);
    }
    return true;
}

bool ScegliFont(QWidget* owner, QWidget* target)
{
    QFont iniziale = target ? target->font() : QFont();
    QFontDialog d(iniziale, owner);
    d.setObjectName(QStringLiteral("ScegliFont"));
    d.setOption(QFontDialog::DontUseNativeDialog);
    if (d.exec() != QDialog::Accepted)
        return false;
    const QFont scelto = d.selectedFont();
    if (target) {
        QFont f = target->font();
        f.setFamily(scelto.family());
        f.setPointSize(CommDlgs::PuntiFont(scelto.pointSizeF()));
        f.setBold(scelto.weight() >= QFont::Bold);
        f.setItalic(scelto.italic());
        f.setUnderline(scelto.underline());
        f.setStrikeOut(false);
        target->setFont(f);
    }
    return true;
}

QString DialogoFile(QWidget* owner, int modo, const QString& titolo, const QString& nomeIniziale,
                    const QString& filtro, const QString& cartellaIniziale, const QString& estensione)
{
    QFileDialog d(owner, titolo, cartellaIniziale, CommDlgs::FiltroQt(filtro));
    d.setObjectName(QStringLiteral("DialogoFile"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (modo == 1) {
        d.setAcceptMode(QFileDialog::AcceptOpen);
        d.setFileMode(QFileDialog::ExistingFile);
    } else {
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setFileMode(QFileDialog::AnyFile);
        d.setDefaultSuffix(estensione);
    }
    if (!nomeIniziale.isEmpty())
        d.selectFile(nomeIniziale);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    QString scelto = d.selectedFiles().constFirst();
    return scelto.left(scelto.indexOf(QChar(0)) < 0 ? scelto.size() : scelto.indexOf(QChar(0)));
}

} // namespace Dialoghi
