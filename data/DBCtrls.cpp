#include "data/DBCtrls.h"

#include "data/Sqlite3Dataset.h"
#include "platform/Forms.h"
#include "platform/Guard.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

TDatasource::TDatasource(QObject *owner, const QString &name)
    : QObject(owner)
{
    setObjectName(name);
}

TDatasource::~TDatasource()
{
    SetDataSet(nullptr);
}

void TDatasource::SetDataSet(TSqlite3Dataset *dataSet)
{
    if (m_dataSet)
        m_dataSet->detach(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->attach(this);
    refreshViews();
}

void TDatasource::addLink(TDataLink *link)
{
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
    refreshView(link);
}

void TDatasource::removeLink(TDataLink *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void TDatasource::resolveFields() const
{
    if (!m_dataSet)
        return;
    for (const TDataLink *link : m_links) {
        if (!link->DataField().isEmpty())
            m_dataSet->FieldIndex(link->DataField());
    }
}

void TDatasource::refreshView(TDataLink *link) const
{
    // Columns were resolved when the dataset opened, so this cannot fail.
    const bool open = m_dataSet && m_dataSet->Active() && !link->DataField().isEmpty();
    link->ShowFieldText(open ? m_dataSet->FieldText(link->DataField()) : QString());
}

void TDatasource::refreshViews() const
{
    for (TDataLink *link : m_links)
        refreshView(link);
}

TDBViewLink::~TDBViewLink()
{
    if (m_source)
        m_source->removeLink(m_view);
}

void TDBViewLink::SetDataSource(TDatasource *source)
{
    if (m_source)
        m_source->removeLink(m_view);
    m_source = source;
    if (m_source)
        m_source->addLink(m_view);
}

void TDBViewLink::SetDataField(const QString &field)
{
    m_field = field;
    if (m_source)
        m_source->refreshView(m_view);
}

TDBText::TDBText(QWidget *parent)
    : TLabel(parent)
    , m_link(this)
{
}

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(this)
{
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Read-only text keeps the keyboard focus so that the window's keys
    // (Enter above all) reach the key-down handler.
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setFocusPolicy(Qt::StrongFocus);
    verticalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка вверх и вниз"));
    horizontalScrollBar()->setAccessibleName(QStringLiteral("Прокрутка влево и вправо"));
}

void TDBMemo::SetColor(const QColor &color)
{
    ForceBackground(this, {QPalette::Base}, {QPalette::Text}, color);
}

namespace {

// Qt looks for a word boundary before breaking inside a word, and in a
// paragraph that is one endless word that search makes the layout take time
// in the square of its length: a megabyte took minutes. Such text has no
// word boundaries to keep, so it is broken anywhere, which is linear.
constexpr qsizetype LongestWordWrappedAtBoundaries = 1000;

bool hasEndlessWord(const QString &text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > LongestWordWrappedAtBoundaries)
            return true;
    }
    return false;
}

} // namespace

void TDBMemo::ShowFieldText(const QString &text)
{
    const QTextOption::WrapMode mode =
        hasEndlessWord(text) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (mode != wordWrapMode()) {
        // Changing the mode lays out what is shown again: the old text goes
        // first, so an endless word is never laid out at word boundaries.
        clear();
        setWordWrapMode(mode);
    }
    setPlainText(text);
}

QVariant TDBMemo::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // QPlainTextEdit tells an input method that it takes text even while
    // read-only, and an on-screen keyboard shows itself for the memo on
    // that answer: it could type nothing there.
    if (query == Qt::ImEnabled)
        return !isReadOnly() && QPlainTextEdit::inputMethodQuery(query).toBool();
    return QPlainTextEdit::inputMethodQuery(query);
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    if (OnKeyDown) {
        Word key = VirtualKeyOf(*event);
        const TShiftState shift = event->modifiers();
        Guarded([&] { OnKeyDown(this, key, shift); });
    }
    QPlainTextEdit::keyPressEvent(event);
}
