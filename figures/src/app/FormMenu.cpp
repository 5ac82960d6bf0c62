// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormMenu.h"

#include "ApriDocumento.h"
#include "FormInfo.h"
#include "FormRegistry.h"
#include "Modulo1.h"
#include "ProgramFolder.h"
#include "Ridimensionatore.h"
#include "Scene.h"
#include "modLanguageSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

namespace {
// Entry k: picture left, label left, row (0-3).
struct Entry { int pictureLeft, labelLeft, row; };
constexpr Entry kEntries[10] = {
    {120, 1320, 0}, {120, 1320, 1}, {120, 1320, 2}, {120, 1320, 3},
    {2640, 3840, 0}, {2640, 3840, 1}, {2640, 3840, 2}, {2640, 3840, 3},
    {5160, 6360, 0}, {5520, 6360, 3},
};
constexpr int kRowTop[4] = {240, 1200, 2160, 3120};

// Entries 0-8 show their exercise; entry 9 (exit) shows the door.
QString menuPicture(int k)
{
    const QString f = ProgramFolder::file(k == 9 ? QStringLiteral("immagini/esci.png")
                                                 : QStringLiteral("immagini/menu%1.png").arg(k));
    return QFileInfo::exists(f) ? f : QString();
}
} // namespace

FormMenu& FormMenu::instance()
{
    static auto* form = new FormMenu;
    return *form;
}

FormMenu::FormMenu() : ZembriniWindow(QStringLiteral("FormMenu"), 7695, 4080)
{
    setScaleFonts(true);
    setWindowTitle(QStringLiteral("Zembrini"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, backgroundColour());
    setPalette(pal);
    setAutoFillBackground(true);
    setMouseTracking(true);
    client()->setMouseTracking(true);

    mnuInfo = barraMenu()->addMenu(QStringLiteral("Informazioni"));
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
    mnudocum = mnuInfo->addAction(QStringLiteral("documentazione"));
    mnudocum->setObjectName(QStringLiteral("mnudocum"));
    mnuAbout = mnuInfo->addAction(QStringLiteral("about"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    mnuLanguages = barraMenu()->addMenu(QStringLiteral("Lingua"));
    mnuLanguages->setObjectName(QStringLiteral("mnuLanguages"));
    QFont menuFont = barraMenu()->font();
    menuFont.setPointSizeF(12);
    barraMenu()->setFont(menuFont);
    mnuInfo->setFont(menuFont);
    mnuLanguages->setFont(menuFont);
    connect(mnudocum, &QAction::triggered, this,
            [this] { ApriDocumento(this, ProgramFolder::file(QStringLiteral("zembrini.pdf"))); });
    connect(mnuAbout, &QAction::triggered, this, [this] {
        FormInfo::instance().mostra();
        scarica();
    });

    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPointSizeF(14.25);
    for (int k = 0; k < 10; ++k) {
        const Entry& e = kEntries[k];
        auto* pic = new QLabel(client());
        pic->setObjectName(QStringLiteral("Image1"));
        pic->setProperty("Index", k);
        pic->setAlignment(Qt::AlignCenter);
        pic->setCursor(Qt::PointingHandCursor);
        pic->setMouseTracking(true);
        pic->installEventFilter(this);
        placeTwips(pic, e.pictureLeft, kRowTop[e.row], k == 9 ? 855 : 1215, 795);
        Image1[k] = pic;

        auto* lab = new QLabel(k == 9 ? QStringLiteral("ESCI") : QStringLiteral("Command1"), client());
        lab->setObjectName(QStringLiteral("Command1"));
        lab->setProperty("Index", k);
        lab->setTextFormat(Qt::PlainText);
        lab->setAlignment(Qt::AlignCenter);
        lab->setWordWrap(true);
        lab->setFont(labelFont);
        lab->setAutoFillBackground(true);
        QPalette lp = lab->palette();
        lp.setColor(QPalette::Window, lp.color(QPalette::Button));
        lp.setColor(QPalette::WindowText, QColor(255, 255, 192));
        lab->setPalette(lp);
        lab->setCursor(Qt::PointingHandCursor);
        lab->setMouseTracking(true);
        lab->installEventFilter(this);
        placeTwips(lab, e.labelLeft, kRowTop[e.row], 1260, 795);
        Command1[k] = lab;
    }

    Check1 = new QCheckBox(QStringLiteral("Suoni attivi"), client());
    Check1->setObjectName(QStringLiteral("Check1"));
    QFont cf(QStringLiteral("Arial"));
    cf.setPointSizeF(12);
    cf.setBold(true);
    Check1->setFont(cf);
    QPalette cp = Check1->palette();
    cp.setColor(QPalette::WindowText, QColor(255, 255, 192));
    Check1->setPalette(cp);
    placeTwips(Check1, 5760, 2160, 1575, 375);
    connect(Check1, &QCheckBox::toggled, this, [](bool on) { Modulo1::SuoniAttivi = on; });
}

void FormMenu::Form_Load()
{
    MLSFillMenuLanguages();
    MLSApplyLanguage(this);
    LegaRidimensionatore();
    for (int k = 0; k <= 8; ++k) {
        const QString a = MLSGetString(QStringLiteral("%1").arg(2 * k + 3, 4, 10, QChar(u'0')));
        const QString b = MLSGetString(QStringLiteral("%1").arg(2 * k + 4, 4, 10, QChar(u'0')));
        Command1[k]->setText(u'\n' + a + u'\n' + b);
    }
    for (int k = 0; k < 10; ++k) {
        QPalette lp = Command1[k]->palette();
        lp.setColor(QPalette::Window, palette().color(QPalette::Button));
        Command1[k]->setPalette(lp);
        const QString pic = menuPicture(k);
        m_immagini[k] = pic.isEmpty() ? QPixmap() : QPixmap(pic);
        mostraImmagine(k);
    }
}

void FormMenu::Form_Activate()
{
    RiempiSchermo();
    Check1->setChecked(Modulo1::SuoniAttivi);
    // A window that appears under a still mouse gets a mouse movement from
    // the desktop, as if the mouse had moved: the highlight follows it.
    QTimer::singleShot(0, this, &FormMenu::mouseMoveUnderCursor);
}

void FormMenu::mouseMoveUnderCursor()
{
    if (!isVisible())
        return;
    // Anywhere but on an entry (the menu bar, the check box, off the window)
    // counts as the window's background: no label keeps the design colour.
    const QPoint local = client()->mapFromGlobal(QCursor::pos());
    QWidget* w = client()->rect().contains(local) ? client()->childAt(local) : nullptr;
    const QString name = w ? w->objectName() : QString();
    const int index = w ? w->property("Index").toInt() : -1;
    if ((name == QLatin1String("Command1") || name == QLatin1String("Image1")) && index >= 0 && index < 10)
        evidenzia(index);
    else
        togliEvidenza();
}

void FormMenu::MLSFillMenuLanguages()
{
    // The menu loads afresh: only the design item remains.
    for (int i = mnuLanguage.size() - 1; i >= 1; --i)
        delete mnuLanguage.takeAt(i);
    if (mnuLanguage.isEmpty()) {
        auto* item = mnuLanguages->addAction(QString());
        item->setObjectName(QStringLiteral("mnuLanguage"));
        item->setProperty("Index", 0);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this] { mnuLanguage_Click(0); });
        mnuLanguage << item;
    }
    mnuLanguage[0]->setText(QStringLiteral("mnuLanguage 0"));
    mnuLanguage[0]->setProperty("lingua", QVariant());
    mnuLanguage[0]->setChecked(false);

    const QStringList files = MLSLanguageFiles();
    m_placeholderOnly = files.isEmpty();
    if (files.isEmpty()) {
        QMessageBox::information(this, QStringLiteral("Zembrini"),
                                 QStringLiteral("Non è presente alcun file di linguaggio!"));
        return;
    }
    for (int n = 0; n < files.size(); ++n) {
        if (n > 0) {
            auto* item = mnuLanguages->addAction(QString());
            item->setObjectName(QStringLiteral("mnuLanguage"));
            item->setProperty("Index", n);
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, n] { mnuLanguage_Click(n); });
            mnuLanguage << item;
        }
        QString shown = files[n];
        mnuLanguage[n]->setText(shown.replace(u'&', QStringLiteral("&&")));
        mnuLanguage[n]->setProperty("lingua", files[n]);
        mnuLanguage[n]->setVisible(true);
    }
    if (auto stored = MLSReadStoredLanguage())
        MLSCurrentLanguage = MLSLanguageInUse(*stored);
    for (QAction* item : mnuLanguage)
        item->setChecked(false);
    for (QAction* item : mnuLanguage) {
        if (item->property("lingua").toString() == MLSCurrentLanguage) {
            item->setChecked(true);
            break;
        }
    }
}

void FormMenu::mnuLanguage_Click(int Index)
{
    if (Index < 0 || Index >= mnuLanguage.size())
        return;
    if (m_placeholderOnly) {
        // No language file: the design item names none; nothing changes.
        mnuLanguage[Index]->setChecked(false);
        return;
    }
    for (QAction* item : mnuLanguage)
        item->setChecked(false);
    mnuLanguage[Index]->setChecked(true);
    const QString lingua = mnuLanguage[Index]->property("lingua").toString();
    MLSCurrentLanguage = lingua;
    const QList<ZembriniWindow*> windows = ZembriniWindow::loadedWindows();
    for (ZembriniWindow* w : windows)
        MLSApplyLanguage(w);
    MLSStoreLanguage(lingua);
}

void FormMenu::AvviaEsercizi(int Scelta)
{
    if (Scelta >= 0 && Scelta <= 8) {
        if (FormRegistry::show(Scelta))
            scarica();
    } else if (Scelta == 9) {
        Ridimensionatore.reset();
        QCoreApplication::exit(0);
    }
}

void FormMenu::setLabelBackground(QLabel* l, const QColor& c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, c);
    l->setPalette(p);
}

void FormMenu::evidenzia(int index)
{
    if (Command1[index]->palette().color(QPalette::Window) == highlightColour())
        return;
    for (QLabel* l : Command1)
        setLabelBackground(l, backgroundColour());
    setLabelBackground(Command1[index], highlightColour());
}

void FormMenu::togliEvidenza()
{
    for (QLabel* l : Command1)
        if (l->palette().color(QPalette::Window) != backgroundColour())
            setLabelBackground(l, backgroundColour());
}

void FormMenu::mostraImmagine(int k)
{
    QLabel* l = Image1[k];
    if (m_immagini[k].isNull() || l->width() <= 0 || l->height() <= 0) {
        l->setPixmap(m_immagini[k]);
        return;
    }
    const qreal dpr = l->devicePixelRatioF();
    QPixmap scaled = m_immagini[k].scaled(l->size() * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(dpr);
    l->setPixmap(scaled);
}

bool FormMenu::eventFilter(QObject* watched, QEvent* event)
{
    const int index = watched->property("Index").toInt();
    if (event->type() == QEvent::Resize && watched->objectName() == QLatin1String("Image1") && index >= 0
        && index < 10 && watched == Image1[index])
        mostraImmagine(index);
    const bool entry = (watched->objectName() == QLatin1String("Command1")
                        || watched->objectName() == QLatin1String("Image1"))
                       && index >= 0 && index < 10;
    if (entry) {
        if (event->type() == QEvent::MouseMove) {
            evidenzia(index);
            return true; // not on to the window's background
        } else if (event->type() == QEvent::MouseButtonPress) {
            Scene::logStep("menuPress");
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            if (me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
                Scene::logStep("menuRelease");
                AvviaEsercizi(index);
                return true;
            }
        }
    }
    return ZembriniWindow::eventFilter(watched, event);
}

void FormMenu::mouseMoveEvent(QMouseEvent* e)
{
    togliEvidenza();
    ZembriniWindow::mouseMoveEvent(e);
}
