#pragma once

#include "platform/Controls.h"
#include "platform/Types.h"

#include <QObject>
#include <QPlainTextEdit>

#include <functional>
#include <vector>

class TSqlite3Dataset;

// What a data-aware view offers its data source: the column it shows, and a
// place to put that column's text.
class TDataLink
{
public:
    virtual ~TDataLink() = default;
    virtual QString DataField() const = 0;
    virtual void ShowFieldText(const QString &text) = 0;
};

// Connects one dataset to the views that show its current row.
class TDatasource : public QObject
{
public:
    explicit TDatasource(QObject *owner, const QString &name = {});
    ~TDatasource() override;

    TSqlite3Dataset *DataSet() const { return m_dataSet; }
    void SetDataSet(TSqlite3Dataset *dataSet);

private:
    friend class TSqlite3Dataset;
    friend class TDBViewLink;

    void addLink(TDataLink *link);
    void removeLink(TDataLink *link);
    // Fails the open of the dataset when a view names a missing column.
    void resolveFields() const;
    void refreshViews() const;
    void refreshView(TDataLink *link) const;

    TSqlite3Dataset *m_dataSet = nullptr;
    std::vector<TDataLink *> m_links;
};

// The binding every view keeps: its data source and its column.
class TDBViewLink
{
public:
    explicit TDBViewLink(TDataLink *view)
        : m_view(view)
    {
    }
    ~TDBViewLink();
    TDBViewLink(const TDBViewLink &) = delete;
    TDBViewLink &operator=(const TDBViewLink &) = delete;

    TDatasource *DataSource() const { return m_source; }
    void SetDataSource(TDatasource *source);
    QString DataField() const { return m_field; }
    void SetDataField(const QString &field);

private:
    friend class TDatasource;
    TDataLink *m_view;
    TDatasource *m_source = nullptr;
    QString m_field;
};

// One column of the current row as a label: one line, or word-wrapped;
// text beyond the label's area is clipped.
class TDBText : public TLabel, public TDataLink
{
public:
    explicit TDBText(QWidget *parent);

    TDatasource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDatasource *source) { m_link.SetDataSource(source); }
    QString DataField() const override { return m_link.DataField(); }
    void SetDataField(const QString &field) { m_link.SetDataField(field); }
    void SetWordWrap(bool on) { setWordWrap(on); }

    void ShowFieldText(const QString &text) override { SetCaption(text); }

private:
    TDBViewLink m_link;
};

// One column of the current row as multi-line text: read-only, word-wrapped,
// scrolling in either direction when the text needs it.
class TDBMemo : public QPlainTextEdit, public TDataLink
{
public:
    explicit TDBMemo(QWidget *parent);

    TDatasource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDatasource *source) { m_link.SetDataSource(source); }
    QString DataField() const override { return m_link.DataField(); }
    void SetDataField(const QString &field) { m_link.SetDataField(field); }
    void SetColor(const QColor &color);

    void ShowFieldText(const QString &text) override;

    // The key-down handler: sees the virtual-key code before the memo does.
    std::function<void(QObject *Sender, Word &Key, TShiftState Shift)> OnKeyDown;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    TDBViewLink m_link;
};
