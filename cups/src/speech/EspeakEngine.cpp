// SPDX-License-Identifier: GPL-3.0-or-later
#include "EspeakEngine.h"

#include <espeak-ng/speak_lib.h>

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace {

QMutex& engineMutex()
{
    static QMutex m;
    return m;
}

// What the callback needs while one text is being synthesised.
struct Job
{
    const EspeakEngine::Chunk* chunk = nullptr;
    std::vector<int> utf16Index; // code point (from 1) -> index in the text
    bool stopped = false;
};

// The text being synthesised; set and cleared under the engine's mutex.
Job* g_job = nullptr;

int synthCallback(short* wav, int count, espeak_EVENT* events)
{
    Job* job = g_job;
    QList<EspeakEngine::WordMark> words;
    for (espeak_EVENT* e = events; job && e && e->type != espeakEVENT_LIST_TERMINATED; ++e) {
        if (e->type == espeakEVENT_WORD) {
            const int cp = std::clamp(e->text_position, 1, int(job->utf16Index.size()) - 1);
            const int end = std::clamp(e->text_position + e->length, 1, int(job->utf16Index.size()) - 1);
            EspeakEngine::WordMark w;
            w.textPosition = job->utf16Index[cp];
            w.length = job->utf16Index[end] - w.textPosition;
            w.audioMs = e->audio_position;
            words.append(w);
        }
    }
    if (!job)
        return 0;
    if (job->stopped)
        return 1;
    if (!wav)
        return 0; // the end of the text
    if (count <= 0 && words.isEmpty())
        return 0;
    if (!(*job->chunk)(reinterpret_cast<const qint16*>(wav), std::max(count, 0), words)) {
        job->stopped = true;
        return 1;
    }
    return 0;
}

} // namespace

// espeak-ng asks its audio library (pcaudiolib) for a playback device when it
// is set up, whatever the output mode: even in synchronous mode, where every
// sample comes back through our callback, the library opens and closes a
// PulseAudio stream to see that a server is there.  That is a second
// connection beside the program's own sound output, made on the thread that
// first uses the engine (the window's, at start), and a server that takes
// the connection and then hangs holds that thread until libpulse gives up,
// 30 s later.  The engine only synthesises, so the program's own definition
// of the library's device factory, which the dynamic linker finds before the
// library's, gives espeak-ng no device: it opens nothing and waits on nothing
// (espeak-ng runs without a device when none is found, and never touches one
// outside its own playback modes).
extern "C" __attribute__((visibility("default"))) struct audio_object*
create_audio_device_object(const char* device, const char* applicationName, const char* description)
{
    (void)device;
    (void)applicationName;
    (void)description;
    return nullptr;
}

EspeakEngine& EspeakEngine::instance()
{
    static EspeakEngine engine;
    return engine;
}

EspeakEngine::EspeakEngine()
{
    QMutexLocker lock(&engineMutex());
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 60, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return;
    espeak_SetSynthCallback(synthCallback);
    if (espeak_SetVoiceByName("it") != EE_OK)
        return;
    m_sampleRate = rate;
}

QList<EspeakEngine::Voice> EspeakEngine::italianVoices()
{
    if (!isAvailable())
        return {};
    QMutexLocker lock(&engineMutex());
    if (!m_voices.isEmpty())
        return m_voices;
    m_voices.append({defaultVoiceId(), QStringLiteral("Italiano")});
    espeak_VOICE query{};
    query.languages = "variant";
    QList<Voice> variants;
    if (const espeak_VOICE** list = espeak_ListVoices(&query)) {
        for (; *list; ++list) {
            const QString file = QString::fromUtf8((*list)->identifier);
            const QString key = file.section(u'/', -1);
            if (key.isEmpty() || key.contains(u' ') || key.contains(u'+'))
                continue;
            QString name = QString::fromUtf8((*list)->name);
            if (name.isEmpty())
                name = key;
            variants.append({defaultVoiceId() + u'+' + key, QStringLiteral("Italiano - ") + name});
        }
    }
    std::sort(variants.begin(), variants.end(), [](const Voice& a, const Voice& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    m_voices += variants;
    return m_voices;
}

QString EspeakEngine::voiceIdForMode(const QString& mode)
{
    QString id = mode.trimmed();
    if (id.startsWith(u'{') && id.endsWith(u'}'))
        id = id.mid(1, id.size() - 2);
    for (const Voice& v : italianVoices())
        if (v.id.compare(id, Qt::CaseInsensitive) == 0)
            return v.id;
    return defaultVoiceId();
}

bool EspeakEngine::synthesize(const QString& voiceId, int rate, int pitch, const QString& text, const Chunk& chunk)
{
    if (!isAvailable())
        return false;
    const QByteArray utf8 = text.toUtf8();
    Job job;
    job.chunk = &chunk;
    job.utf16Index.reserve(text.size() + 2);
    job.utf16Index.push_back(0);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isLowSurrogate())
            continue;
        job.utf16Index.push_back(int(i));
    }
    job.utf16Index.push_back(int(text.size()));

    QMutexLocker lock(&engineMutex());
    const QByteArray name = voiceId.toUtf8();
    if (espeak_SetVoiceByName(name.constData()) != EE_OK)
        espeak_SetVoiceByName("it");
    espeak_SetParameter(espeakRATE, rate, 0);
    espeak_SetParameter(espeakPITCH, pitch, 0);
    g_job = &job;
    const espeak_ERROR err = espeak_Synth(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                                          espeakCHARS_UTF8, nullptr, nullptr);
    g_job = nullptr;
    return err == EE_OK && !job.stopped;
}
