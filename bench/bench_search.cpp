// The search with a name that matches everything, on a reference of 100,000
// entries, measured two ways:
//   (a) the engine alone: the search statement stepped over every row,
//       reading the code and the title, over a bare read-only connection;
//   (b) the search command of the window, as a tap on OK runs it: the
//       dataset reads every row, the grid is filled, the status bar set.
// The goal is (b) within 1.3 times (a), for the median and for the
// session's first search: the program should add little to the engine.
// Also measured: the screen update after a search, single paints of the
// 100,000-row grid, and the memory the searches leave behind.
//
//   QT_QPA_PLATFORM=offscreen bench_search [--rows N] [--repeat N]
//
// It first writes its own e.db3 (the benchmarks' only read-write
// connection), then starts the program's windows over it. The program reads
// e.db3 beside its executable, so each run copies itself into a temporary
// folder of its own and runs from there: two runs at once never share, or
// spoil, each other's file.

#include "bench/BenchSupport.h"
#include "bench/MessageBoxCollector.h"

#include "app/Zolvin.h"
#include "data/SqliteTools.h"
#include "data/Sqlite3Dataset.h"
#include "data/SqliteUpper.h"
#include "platform/Actions.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Grids.h"
#include "ui/SearchWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace {

// The statement and parameter the search window runs for an empty search
// text and "Все": every entry matches.
TSearchStatement matchEverything()
{
    return SearchStatement(QString(), 0, QString());
}

// --- the reference of invented entries ----------------------------------------

// Parts of believable Russian additive names. Combined and numbered, they
// give names of every length the real list has, from "Хлорид меди №7" to
// ones that wrap twice in the grid's narrow title column.
constexpr std::array SaltCations{"Натриевая", "Калиевая", "Кальциевая", "Магниевая", "Аммониевая", "Цинковая"};
constexpr std::array Acids{"лимонной кислоты",   "молочной кислоты",     "уксусной кислоты",
                           "винной кислоты",     "яблочной кислоты",     "сорбиновой кислоты",
                           "бензойной кислоты",  "пропионовой кислоты",  "фосфорной кислоты",
                           "янтарной кислоты",   "аскорбиновой кислоты", "глутаминовой кислоты",
                           "жирных кислот",      "диацетилвинной кислоты", "рицинолевой кислоты",
                           "стеариновой кислоты"};
constexpr std::array Anions{"Карбонат", "Гидрокарбонат", "Фосфат", "Дифосфат", "Трифосфат", "Цитрат",
                            "Лактат",   "Ацетат",        "Сульфат", "Хлорид",  "Сорбат",    "Бензоат",
                            "Пропионат", "Глюконат",     "Тартрат", "Малат",   "Силикат",   "Стеарат"};
constexpr std::array Cations{"кальция", "натрия", "калия", "магния", "аммония", "железа", "цинка", "алюминия", "меди"};
constexpr std::array Colours{"жёлтый",     "красный",   "синий",     "зелёный",
                             "коричневый", "оранжевый", "пурпурный", "чёрный бриллиантовый"};
constexpr std::array StarchTreatments{"окисленный",    "ацетилированный",       "отбеленный",
                                      "фосфатированный", "гидроксипропилированный", "расщеплённый кислотой",
                                      "обработанный щёлочью"};
constexpr std::array EsterBases{"Эфиры глицерина и", "Эфиры полиглицерина и", "Эфиры сахарозы и",
                                "Эфиры пропиленгликоля и", "Эфиры сорбитана и"};
constexpr std::array Gums{"Камедь рожкового дерева", "Камедь гуаровая", "Камедь ксантановая", "Гуммиарабик",
                          "Камедь тары", "Камедь геллановая", "Камедь трагакантовая"};
constexpr std::array ShortNames{"Агар", "Пектины", "Лецитины", "Шеллак", "Нисин", "Лизоцим", "Каррагинан", "Куркумин"};
constexpr std::array Tails{", этерифицированные",
                           ", частично гидролизованные",
                           " с моно- и диглицеридами жирных кислот",
                           ", полученные из растительного сырья",
                           " (смесь изомеров)"};
constexpr std::array Statuses{"ЕС и США", "ЕС", "США", "Нет одобрения"};
constexpr std::array Functions{"Краситель",     "Консервант",   "Антиокислитель",        "Эмульгатор",
                               "Стабилизатор",  "Загуститель",  "Регулятор кислотности", "Подсластитель",
                               "Усилитель вкуса и аромата", "Пеногаситель", "Глазирователь", "Разрыхлитель"};
constexpr std::array Sentences{
    "Применяется в производстве хлебобулочных и кондитерских изделий для улучшения структуры теста.",
    "В организме человека расщепляется на естественные компоненты и выводится без накопления.",
    "Допустимое суточное потребление установлено международным комитетом экспертов по пищевым добавкам.",
    "Получают химическим синтезом или выделяют из растительного сырья с последующей очисткой.",
    "Используется в молочных продуктах, соусах, напитках и консервах в небольших количествах.",
    "При избыточном потреблении у чувствительных людей возможны аллергические реакции.",
    "Хорошо растворяется в воде, устойчив к нагреванию и не изменяет вкус готового продукта.",
    "Разрешён к применению в большинстве стран при соблюдении установленных норм.",
    "В детском питании применение ограничено или не допускается.",
    "Помогает сохранить цвет и свежесть продукта в течение всего срока годности.",
    "Встречается в природе в составе фруктов, овощей и ферментированных продуктов.",
    "Отдельные исследования указывают на необходимость дальнейшего изучения его безопасности."};

constexpr int MinTitleLength = 10;
constexpr int MaxTitleLength = 80;
constexpr int MinDescrLength = 200;
constexpr int MaxDescrLength = 400;

// A fixed seed, and mt19937's output is fixed by the C++ standard: the same
// file on every machine, so figures from two machines compare.
class EntryGenerator
{
public:
    explicit EntryGenerator(std::uint32_t seed) : m_random(seed) {}

    template<class Parts>
    QString pick(const Parts &parts)
    {
        return QString::fromUtf8(parts[m_random() % parts.size()]);
    }
    bool chance(int percent) { return int(m_random() % 100) < percent; }
    int number(int low, int high) { return low + int(m_random() % std::uint32_t(high - low + 1)); }

    // The entry's number is in its name, so that no two names are equal.
    QString title(int entryNumber)
    {
        QString base;
        switch (m_random() % 9) {
        case 0: base = pick(SaltCations) + " соль " + pick(Acids); break;
        case 1: base = pick(EsterBases) + ' ' + pick(Acids); break;
        case 2: base = pick(Anions) + ' ' + pick(Cations); break;
        case 3: base = "Краситель " + pick(Colours); break;
        case 4: base = "Крахмал " + pick(StarchTreatments); break;
        case 5: base = "Полиглицерин-" + QString::number(number(2, 10)) + " полирицинолеат"; break;
        case 6: base = pick(Gums); break;
        case 7: base = pick(ShortNames); break;
        default: base = "Полисорбат " + QString::number(number(20, 85)); break;
        }
        QString suffix = numberSuffix(entryNumber);
        if (base.size() + suffix.size() < MinTitleLength)
            suffix = " (марка " + QString::number(entryNumber) + ')';
        if (chance(30)) {
            const QString longer = base + pick(Tails) + suffix;
            if (longer.size() <= MaxTitleLength)
                return longer;
        }
        return (base + suffix).left(MaxTitleLength);
    }

    QString code()
    {
        QString text = 'E' + QString::number(number(100, 1599));
        if (chance(15))
            text += QChar(u'a' + number(0, 8));
        return text;
    }

    QString description()
    {
        QString text;
        while (text.size() < MinDescrLength) {
            const QString sentence = pick(Sentences);
            if (text.size() + 1 + sentence.size() > MaxDescrLength)
                continue;
            if (!text.isEmpty())
                text += ' ';
            text += sentence;
        }
        return text;
    }

private:
    QString numberSuffix(int entryNumber)
    {
        const QString n = QString::number(entryNumber);
        switch (m_random() % 3) {
        case 0: return " №" + n;
        case 1: return " тип " + n;
        default: return " (марка " + n + ')';
        }
    }

    std::mt19937 m_random;
};

struct TitleStatistics
{
    int shortest = MaxTitleLength;
    int longest = 0;
    qint64 totalLength = 0;
};

// Writes the reference afresh: one transaction and no journal, since a
// half-written file is simply written again on the next run.
TitleStatistics writeReference(const QString &path, int entries)
{
    QFile::remove(path);
    const SqliteConnection db = OpenForWriting(path);

    ExecuteSql(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;"
                   "CREATE TABLE etable (code TEXT, title TEXT, status TEXT, comments TEXT, descr TEXT);"
                   "CREATE TABLE version (version TEXT);"
                   "INSERT INTO version VALUES ('бенчмарк 1');");
    const SqliteStatement insert = PrepareSql(db.get(), "INSERT INTO etable VALUES (?, ?, ?, ?, ?)");
    EntryGenerator generate(20240229);
    TitleStatistics statistics;
    for (int i = 1; i <= entries; ++i) {
        const QString title = generate.title(i);
        statistics.shortest = std::min(statistics.shortest, int(title.size()));
        statistics.longest = std::max(statistics.longest, int(title.size()));
        statistics.totalLength += title.size();
        BindText(insert.get(), 1, generate.code());
        BindText(insert.get(), 2, title);
        BindText(insert.get(), 3, generate.pick(Statuses));
        BindText(insert.get(), 4, generate.pick(Functions));
        BindText(insert.get(), 5, generate.description());
        StepDone(db.get(), insert.get());
    }
    ExecuteSql(db.get(), "COMMIT;");
    return statistics;
}

// --- (a) the engine alone ----------------------------------------------------------

// The search statement over a fresh read-only connection, as the dataset
// would open it, reading only what the grid shows. Returns the rows seen;
// the byte count is handed back so the reads cannot be optimised away.
int engineSearch(const QString &path, qint64 &bytesRead)
{
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const SqliteConnection db(raw);
    if (opened != SQLITE_OK)
        throw std::runtime_error(EngineFailureMessage(opened, db.get()).toStdString());
    RegisterUpperFunction(db.get());

    const TSearchStatement search = matchEverything();
    const SqliteStatement statement = PrepareSql(db.get(), search.SQL.toUtf8().constData());
    const QByteArray pattern = search.ParamValues.value(0).toUtf8();
    sqlite3_bind_text(statement.get(), 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    // The columns the grid shows, first in the statement as in the table.
    const int codeColumn = 0;
    const int titleColumn = 1;
    int rows = 0;
    int stepped;
    while ((stepped = sqlite3_step(statement.get())) == SQLITE_ROW) {
        for (const int column : {codeColumn, titleColumn}) {
            const auto *text = sqlite3_column_text(statement.get(), column);
            const int bytes = sqlite3_column_bytes(statement.get(), column);
            // Touch the first and last byte: the text is really there.
            if (text && bytes > 0)
                bytesRead += bytes + text[0] + text[bytes - 1];
        }
        ++rows;
    }
    if (stepped != SQLITE_DONE)
        throw std::runtime_error(EngineFailureMessage(stepped, db.get()).toStdString());
    return rows;
}

// --- (b) the window's search command -----------------------------------------------

// The dataset layer on its own, with the window's statement: what (b) costs
// before the grid is touched. One dataset opened again and again, as the
// window's own is, so that whatever it keeps between searches counts alike.
std::vector<double> datasetOpenTimes(const QString &path, int repeat)
{
    TSqlite3Dataset dataset(nullptr, QStringLiteral("benchDataset"));
    dataset.SetFileName(path);
    dataset.SetSQL(matchEverything().SQL);
    dataset.SetParamValues(matchEverything().ParamValues);
    std::vector<double> times;
    for (int run = 0; run < repeat; ++run) {
        QElapsedTimer clock;
        clock.start();
        dataset.Open();
        times.push_back(ElapsedMs(clock));
        dataset.Close();
    }
    return times;
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) : m_widget(widget) { m_widget->installEventFilter(this); }
    ~PaintCounter() override { m_widget->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_widget;
};

// Runs the event loop until the widget has painted again: the grid's queued
// layout and the repaint of the results, which the person waits for too.
double settleMs(QWidget *widget)
{
    const PaintCounter counter(widget);
    QElapsedTimer clock;
    clock.start();
    while (counter.paints == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return ElapsedMs(clock);
}

// One search over everything, as a tap on OK with an empty name runs it.
double searchCommandMs()
{
    frmFind->txtFind->setText(QString());
    frmFind->boxStatus->setCurrentIndex(0);
    QElapsedTimer clock;
    clock.start();
    frmFind->aOK->Execute();
    return ElapsedMs(clock);
}

// A paint of the whole grid into a picture, scrolled to topRow.
std::vector<double> gridPaintsMs(int topRow, int repeat)
{
    TStringGrid *const grid = frmFind->StringGrid1;
    grid->SetTopRow(topRow);
    std::vector<double> times;
    for (int run = 0; run < repeat; ++run) {
        QElapsedTimer clock;
        clock.start();
        const QPixmap picture = grid->grab();
        times.push_back(ElapsedMs(clock));
    }
    return times;
}

void printLine(const char *label, const QString &text)
{
    std::printf("%-40s %s\n", label, qPrintable(text));
}

double mib(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

void writeAndDescribeReference(const QString &path, int entries)
{
    QElapsedTimer writing;
    writing.start();
    const TitleStatistics titles = writeReference(path, entries);
    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("reference: %d entries written in %.0f ms to %s (%.1f MiB)\n", entries, ElapsedMs(writing),
                qPrintable(QDir::toNativeSeparators(path)), mib(QFileInfo(path).size()));
    std::printf("titles: %d to %d characters, mean %.1f\n", titles.shortest, titles.longest,
                double(titles.totalLength) / entries);
}

struct EngineFigures
{
    std::vector<double> times;
    int rows = 0;
};

EngineFigures measureEngine(const QString &path, int repeat)
{
    // One untimed pass first: every later run, (a) and (b) alike, then
    // reads a file that the operating system already holds in memory.
    EngineFigures figures;
    qint64 bytesRead = 0;
    engineSearch(path, bytesRead);
    for (int run = 0; run < repeat; ++run) {
        QElapsedTimer clock;
        clock.start();
        figures.rows = engineSearch(path, bytesRead);
        figures.times.push_back(ElapsedMs(clock));
    }
    return figures;
}

struct CommandFigures
{
    std::vector<double> times;
    std::vector<double> pageFaults;
    std::vector<double> screenUpdates;
    int gridRows = 0;
    QString statusText;
};

// The search window on screen, as the person sees it when pressing OK, and
// the search run again and again, each followed by its screen update.
CommandFigures measureCommand(int repeat)
{
    if (!frmFind)
        throw std::runtime_error("the search window was not created");
    ScreenArrival arrival(frmFind);
    frmFind->Show();
    if (!arrival.WaitUntilPainted())
        throw std::runtime_error("the search window did not reach the screen");

    CommandFigures figures;
    for (int run = 0; run < repeat; ++run) {
        const long faultsBefore = MinorPageFaults();
        figures.times.push_back(searchCommandMs());
        figures.pageFaults.push_back(double(MinorPageFaults() - faultsBefore));
        figures.screenUpdates.push_back(settleMs(frmFind->StringGrid1->viewport()));
    }
    figures.gridRows = frmFind->StringGrid1->RowCount();
    figures.statusText = frmFind->StatusBar1->PanelText();
    return figures;
}

int wrappedRowsAmongFirst(int rows)
{
    const TStringGrid *grid = frmFind->StringGrid1;
    int wrapped = 0;
    for (int row = 0; row < std::min(rows, grid->RowCount()); ++row)
        wrapped += grid->RowHeights(row) > grid->DefaultRowHeight() ? 1 : 0;
    return wrapped;
}

void reportSearch(const EngineFigures &engine, const CommandFigures &command, const std::vector<double> &datasetTimes)
{
    const TimingSummary a = Summarize(engine.times);
    const TimingSummary b = Summarize(command.times);
    std::printf("\n");
    printLine("(a) engine alone, code and title:", Describe(a) + QStringLiteral(", %1 rows").arg(engine.rows));
    printLine("      runs in order:", InOrder(engine.times));
    printLine("(b) search command (aOK->Execute):", Describe(b));
    printLine("      runs in order:", InOrder(command.times) + QStringLiteral(" (the first is the session's first)"));
    QStringList faults;
    for (const double count : command.pageFaults)
        faults << QString::number(count, 'f', 0);
    printLine("      page faults, in order:", faults.join(QLatin1Char(' ')));
    printLine("dataset open alone, same statement:", Describe(Summarize(datasetTimes)));
    printLine("      runs in order:", InOrder(datasetTimes));
    const double ratio = b.median / a.median;
    const double firstRatio = command.times.front() / a.median;
    std::printf("b/a: %.2f (medians), %.2f (minimums), %.2f (the session's first search)\n", ratio, b.min / a.min,
                firstRatio);
    std::printf("goal \"(b) within 1.3x of (a), the first search too\": %s\n",
                ratio <= 1.3 && firstRatio <= 1.3 ? "met" : "missed");
    printLine("screen update after a search:", Describe(Summarize(command.screenUpdates)));
}

// The heap a grid takes for the rows of `shown`, filled row by row as the
// search fills its grid.
double gridAloneMiB(const TStringGrid &shown)
{
    const double before = HeapInUseMiB();
    double filled = 0;
    {
        TStringGrid grid(nullptr);
        grid.Columns().Add();
        grid.Columns().Add();
        // Copies of the texts, not strings that share them with `shown`.
        const auto copy = [&shown](int col, int row) { return QStringView(shown.Cells(col, row)).toString(); };
        for (int row = 0; row < shown.RowCount(); ++row) {
            grid.SetRowCount(row + 1);
            grid.SetCells(0, row, copy(0, row));
            grid.SetCells(1, row, copy(1, row));
        }
        filled = HeapInUseMiB();
    }
    return filled - before;
}

// What the program holds at one moment: on the heap, and in RAM.
struct Holding
{
    double heap = 0;
    double resident = 0;
};

Holding holdingNow()
{
    return {HeapInUseMiB(), CurrentResidentMiB()};
}

void printHolding(const char *label, const Holding &now)
{
    std::printf("  %-44s heap %6.1f MiB, resident %6.1f MiB\n", label, now.heap, now.resident);
}

int run(int entries, int repeat)
{
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/e.db3");
    writeAndDescribeReference(path, entries);
    const double peakAfterWriting = PeakResidentMiB();

    const EngineFigures engine = measureEngine(path, repeat);
    const double peakAfterEngine = PeakResidentMiB();

    // The program's own start-up over this file, message boxes answered.
    const MessageBoxCollector boxes;
    TApplication application;
    QElapsedTimer creating;
    creating.start();
    CreateZolvinForms(application);
    const double windowsCreatedMs = ElapsedMs(creating);
    const Holding atStartUp = holdingNow();
    const CommandFigures command = measureCommand(repeat);
    const double peakAfterSearch = PeakResidentMiB();
    const Holding afterSearches = holdingNow();

    const TimingSummary paintTop = Summarize(gridPaintsMs(0, repeat));
    const int wrapped = wrappedRowsAmongFirst(20);
    const TimingSummary paintEnd = Summarize(gridPaintsMs(command.gridRows - 1, repeat));

    // The window closed as the person closes it: the grid keeps its rows
    // for the next opening, and nothing else of the searches should stay.
    frmFind->Close();
    QCoreApplication::processEvents();
    const Holding afterClose = holdingNow();
    // What the grid's own rows take: a grid of the same rows, filled as
    // the search fills it, measured alone.
    const double gridRowsMiB = gridAloneMiB(*frmFind->StringGrid1);

    // After the memory figures, so that only the window's searches are in them.
    const std::vector<double> datasetTimes = datasetOpenTimes(path, repeat);

    reportSearch(engine, command, datasetTimes);
    // The search window reads the statuses at creation: over this file
    // that is a full scan at start-up, which the shipped file hides.
    printLine("windows created over this file:", QStringLiteral("%1 ms").arg(windowsCreatedMs, 0, 'f', 1));
    printLine("grid paint (grab), first rows:", Describe(paintTop));
    printLine("grid paint (grab), scrolled to the end:", Describe(paintEnd));
    std::printf("rows with wrapped titles among the first 20: %d\n", wrapped);
    std::printf("peak resident memory: %.1f MiB after writing the reference, %.1f MiB after (a), "
                "%.1f MiB after the searches (b)\n",
                peakAfterWriting, peakAfterEngine, peakAfterSearch);
    std::printf("memory held:\n");
    printHolding("windows created (start-up)", atStartUp);
    printHolding("after the searches (b)", afterSearches);
    printHolding("search window closed", afterClose);
    std::printf("after closing, beyond start-up: %.1f MiB on the heap; a grid of the same rows alone takes "
                "%.1f MiB, which leaves %.1f MiB\n",
                afterClose.heap - atStartUp.heap, gridRowsMiB, afterClose.heap - atStartUp.heap - gridRowsMiB);
    std::fflush(stdout);

    // Figures of a search that did not find everything, or that reported
    // an error, are figures of some other path: say so and fail the run.
    const QString expectedStatus = QStringLiteral("Записей: ") + QString::number(entries);
    int status = 0;
    if (engine.rows != entries || command.gridRows != entries || command.statusText != expectedStatus) {
        std::fprintf(stderr,
                     "bench_search: expected %d rows; the engine gave %d, the grid has %d, the status bar says \"%s\"\n",
                     entries, engine.rows, command.gridRows, qPrintable(command.statusText));
        status = 1;
    }
    if (!boxes.Texts().isEmpty()) {
        std::fprintf(stderr, "bench_search: the program showed a message box: %s\n",
                     qPrintable(boxes.Texts().join(QStringLiteral(" | ")).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        status = 1;
    }
    return status;
}

// Set in the copy's environment: it runs in its own folder already.
const char InOwnFolder[] = "ZOLVIN_BENCH_SEARCH_IN_OWN_FOLDER";

// Runs this benchmark again from a copy of its executable in a temporary
// folder, where it writes its e.db3; the folder goes when the run ends.
int runInOwnFolder(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("bench_search-XXXXXX")));
    const QString self = QCoreApplication::applicationFilePath();
    const QString copy = folder.filePath(QFileInfo(self).fileName());
    // A link costs nothing where the folder is on the same file system.
    if (!folder.isValid()
        || (::link(QFile::encodeName(self).constData(), QFile::encodeName(copy).constData()) != 0
            && !QFile::copy(self, copy))) {
        std::fprintf(stderr, "bench_search: cannot make a folder of its own in %s\n", qPrintable(QDir::tempPath()));
        return 1;
    }
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(InOwnFolder), QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.start(copy, QCoreApplication::arguments().mid(1));
    if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit) {
        std::fprintf(stderr, "bench_search: the run in %s did not finish\n", qPrintable(folder.path()));
        return 1;
    }
    return run.exitCode();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty(InOwnFolder))
        return runInOwnFolder(argc, argv);
    const int entries = IntegerOption(argc, argv, "--rows", 100000);
    const int repeat = IntegerOption(argc, argv, "--repeat", 7);
    UseOffscreenPlatformUnlessChosen();
    QApplication qtApplication(argc, argv);
    try {
        return run(entries, repeat);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_search: %s\n", error.what());
        return 1;
    }
}
