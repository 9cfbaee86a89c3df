#include "FrameFixture.h"

#include "FakeBrowserControl.h"
#include "browser/WebEngineControl.h"
#include "common/LineFile.h"

#include <QDir>
#include <QWebEngineProfile>

FrameFixture::FrameFixture(Engine engine, const QString &programFolder)
    : m_folder(programFolder.isEmpty() ? m_dir.path() : programFolder)
    , m_engine(engine)
{
    // The program's pictures, as the build folder has them.
    QDir().mkpath(m_folder + QLatin1String("/Bmps"));
    const QDir bmps(QStringLiteral(KAVIMO_DATA "/Bmps"));
    for (const QString &name : bmps.entryList(QDir::Files))
        QFile::copy(bmps.filePath(name), m_folder + QLatin1String("/Bmps/") + name);
}

FrameFixture::~FrameFixture()
{
    m_frame.reset();
    delete m_profile;
}

void FrameFixture::writeOptions(const QStringList &startPages, const QString &lastPage)
{
    writeOptionsFile(m_folder, startPages, lastPage);
}

bool FrameFixture::writeOptionsFile(const QString &folder, const QStringList &startPages,
                                    const QString &lastPage, const SavedPlacement &placement)
{
    TGlobals options;
    options.SetDefaultColors();
    options.SetDefaultOptions();
    options.StartPage1 = startPages.value(0);
    options.StartPage2 = startPages.value(1);
    options.StartPage3 = startPages.value(2);
    options.StartPage4 = startPages.value(3);
    options.LastPage = lastPage;
    options.SearchPage.clear();
    return options.SaveOptions(folder + QLatin1String("/Options.INI"), placement);
}

TKavimo1 &FrameFixture::start()
{
    TKavimo1::ControlFactory factory;
    if (m_engine == Engine::Real) {
        m_profile = new QWebEngineProfile; // off the record: tests leave nothing behind
        factory = [profile = m_profile] { return new WebEngineControl(profile); };
    } else {
        factory = [] { return new FakeBrowserControl; };
    }
    m_frame = std::make_unique<TKavimo1>(globals, prompter, clock, factory, m_folder);
    m_frame->show();
    return *m_frame;
}
