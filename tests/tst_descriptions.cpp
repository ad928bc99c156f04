// The long descriptions a shopper opens ("Подробности"), read from the
// shipped e.db3: each says what the additive is and where it is met, says
// plainly when it is or may be of animal origin, carries the EU warnings on
// exactly the additives that need them, and gives no advice.

#include "data/Sqlite3Dataset.h"

#include <QRegularExpression>
#include <QtTest>

#include <map>

class TestDescriptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void everyDescriptionSaysWhatItIsAndWhereItIsMet();
    void originForDiet_data();
    void originForDiet();
    void childrenWarningOnExactlyTheSixColours();
    void laxativeStatementOnExactlyThePolyols();
    void shopperWarnings_data();
    void shopperWarnings();
    void functionsTheListLeftEmpty();
    void noAdviceAndNoHealthClaims();
    void paragraphsFitTheWindow();

private:
    std::map<QString, QString> m_descriptions; // code -> descr
};

namespace {

const QString Animal = QStringLiteral("Животного происхождения: ");
const QString MaybeAnimal = QStringLiteral("Может быть животного происхождения: ");
const QString WhereMet = QStringLiteral("Где встречается: ");
const QString LaxativeStatement = QStringLiteral("«чрезмерное употребление может оказывать слабительное действие» "
                                                 "(Регламент (ЕС) № 1169/2011, приложение III)");
const QString ChildrenWarning = QStringLiteral("«может неблагоприятно влиять на активность и внимание детей» "
                                               "(Регламент (ЕС) № 1333/2008, приложение V)");

QStringList paragraphs(const QString &description)
{
    return description.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
}

bool hasParagraphStartingWith(const QString &description, const QString &lead)
{
    for (const QString &paragraph : paragraphs(description)) {
        if (paragraph.startsWith(lead))
            return true;
    }
    return false;
}

} // namespace

void TestDescriptions::initTestCase()
{
    TSqlite3Dataset shipped(nullptr, QStringLiteral("shipped"));
    shipped.SetFileName(QStringLiteral(ZOLVIN_SHIPPED_DB));
    shipped.SetSQL(QStringLiteral("select code, descr from etable"));
    shipped.Open();
    for (; !shipped.EndOfRows(); shipped.NextRow())
        m_descriptions[shipped.FieldText("code")] = shipped.FieldText("descr");
    QVERIFY(!m_descriptions.empty());
}

void TestDescriptions::everyDescriptionSaysWhatItIsAndWhereItIsMet()
{
    for (const auto &[code, description] : m_descriptions) {
        const QStringList parts = paragraphs(description);
        // The heading ("E100 — Куркумин."), then at least one paragraph of
        // our own before the line about where the additive is met.
        const qsizetype whereMet = parts.indexOf(QRegularExpression("^" + WhereMet + ".+"));
        QVERIFY2(whereMet >= 2, qPrintable(code + ": no text of its own before «Где встречается»"));
        QVERIFY2(parts.at(1).size() > 40, qPrintable(code + ": " + parts.at(1)));
        QVERIFY2(!parts.at(1).startsWith(QStringLiteral("Английское название")), qPrintable(code));
    }
}

void TestDescriptions::originForDiet_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("origin"); // "animal", "maybe" or "" (nothing said)
    for (const char *code : {"E120", "E441", "E542", "E901", "E904", "E913", "E966", "E1105"})
        QTest::newRow(code) << code << "animal";
    // Nisin may be grown on a milk medium; beeswax and lanolin are wax esters
    // as much as plant waxes are.
    for (const char *code : {"E471", "E472a", "E472b", "E472c", "E472d", "E472e", "E472f", "E631", "E627", "E920",
                             "E570", "E422", "E234", "E910"})
        QTest::newRow(code) << code << "maybe";
    // Plant, mineral or synthetic: the first paragraph says so, nothing more.
    for (const char *code : {"E100", "E102", "E330", "E300", "E500", "E951", "E440", "E170"})
        QTest::newRow(code) << code << "";
}

void TestDescriptions::originForDiet()
{
    QFETCH(QString, code);
    QFETCH(QString, origin);
    QVERIFY2(m_descriptions.count(code), qPrintable(code));
    const QString &description = m_descriptions.at(code);
    QCOMPARE(hasParagraphStartingWith(description, Animal), origin == "animal");
    QCOMPARE(hasParagraphStartingWith(description, MaybeAnimal), origin == "maybe");
}

void TestDescriptions::childrenWarningOnExactlyTheSixColours()
{
    QStringList warned;
    for (const auto &[code, description] : m_descriptions) {
        if (description.contains(ChildrenWarning))
            warned << code;
    }
    warned.sort();
    QCOMPARE(warned, QStringList({"E102", "E104", "E110", "E122", "E124", "E129"}));
}

void TestDescriptions::laxativeStatementOnExactlyThePolyols()
{
    // The EU rule covers every added polyol the Union list authorises: the
    // sweeteners of group IV and polyglycitol syrup (E964), a mixture of
    // maltitol, sorbitol and hydrogenated oligosaccharides.
    QStringList stated;
    for (const auto &[code, description] : m_descriptions) {
        if (description.contains(LaxativeStatement))
            stated << code;
    }
    stated.sort();
    QCOMPARE(stated, QStringList({"E420", "E421", "E953", "E964", "E965", "E966", "E967", "E968"}));
}

void TestDescriptions::shopperWarnings_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("warning");
    QTest::newRow("E425, no konjac jelly mini-cups")
        << "E425" << "В ЕС конжак нельзя применять в желе в мини-стаканчиках";
    QTest::newRow("E1105, made from egg")
        << "E1105" << "Яйца входят в перечень «веществ или продуктов, вызывающих аллергии или непереносимость»";
    QTest::newRow("E322, lecithin from soy or egg")
        << "E322" << "Соя и яйца входят в перечень «веществ или продуктов, вызывающих аллергии или непереносимость»";
    QTest::newRow("E426, from soy")
        << "E426" << "Соя входит в перечень «веществ или продуктов, вызывающих аллергии или непереносимость»";
    QTest::newRow("E905, which wax the EU means")
        << "E905" << "В ЕС номер E905 обозначает только микрокристаллический воск";
    QTest::newRow("E905c, the same wax under E905 in the EU")
        << "E905c" << "В ЕС микрокристаллический воск разрешён под номером E905";
}

void TestDescriptions::shopperWarnings()
{
    QFETCH(QString, code);
    QFETCH(QString, warning);
    QVERIFY2(m_descriptions.count(code), qPrintable(code));
    QVERIFY2(hasParagraphStartingWith(m_descriptions.at(code), warning), qPrintable(m_descriptions.at(code)));
}

void TestDescriptions::functionsTheListLeftEmpty()
{
    // Where the list gives no function and ours is not known for certain,
    // the record says so; these five are known.
    for (const char *code : {"E391", "E399", "E426", "E1452", "E1521"}) {
        const QString &description = m_descriptions.at(code);
        QVERIFY2(!description.contains("Назначение: в исходном списке не указано."), code);
        QVERIFY2(description.contains("\nНазначение исправлено: в исходном списке не указано; "), code);
    }
}

void TestDescriptions::noAdviceAndNoHealthClaims()
{
    // Stems of advice and of claims about health, in any case and form.
    // Quoted regulatory wording («…») is the regulation's, not ours.
    const QRegularExpression advice(
        "полезн|вредн|опасн|безопасн|рекоменд|советуем|следует избегать|лучше не|канцероген|токсичн|аллерг"
        "|здоров|целебн|лечебн|лечит|укрепля",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression quoted("«[^«»]*»");
    for (const auto &[code, description] : m_descriptions) {
        const QString ours = QString(description).remove(quoted);
        const QRegularExpressionMatch found = advice.match(ours);
        QVERIFY2(!found.hasMatch(), qPrintable(code + ": «" + found.captured() + "»"));
    }
}

void TestDescriptions::paragraphsFitTheWindow()
{
    // The memo wraps each paragraph; a reader scrolls through short ones.
    for (const auto &[code, description] : m_descriptions) {
        for (const QString &paragraph : paragraphs(description)) {
            for (const QString &line : paragraph.split('\n'))
                QVERIFY2(line.size() <= 500, qPrintable(code + ": " + line.left(60) + "…"));
        }
    }
}

QTEST_MAIN(TestDescriptions)
#include "tst_descriptions.moc"
