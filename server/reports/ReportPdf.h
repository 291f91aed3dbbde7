// A small writer of table reports as PDF documents (cairo's PDF surface, text set with
// pango): A4 pages headed by the distributor's name, the report's title and its dates,
// numbered "Sayfa N / M" at the foot; headings, label and value lines, notes, and tables
// whose header is repeated on every page they run over, with a totals line at their end.
// Every line is one line high: a text too long for its cell ends in an ellipsis.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kv::server {

// Amounts in the Turkish form: 123456789 kuruş as "1.234.567,89", "-" before a negative one.
QString moneyText(std::int64_t kurus);
// A quantity kept in hundredths: "12" or "2,50".
QString quantityText(double miktar);
// A day as "31.12.2025".
QString dateText(QDate d);

class ReportPdf {
  public:
    enum class Align { Left, Right };
    enum class Orientation { Portrait, Landscape };
    struct Column {
        QString title;
        double weight = 1;  // the column's share of the table's width
        Align align = Align::Left;
    };

    // `period` is the report's date or date range as it is shown under the title.
    ReportPdf(QString distributor, QString title, QString period,
              Orientation orientation = Orientation::Portrait);

    // The time of printing at the head of each page and in the document's properties; now,
    // unless set (a document made for the demo database carries the demo's date).
    void setPrintedAt(const QDateTime& t);

    void heading(const QString& text);
    void field(const QString& label, const QString& value);
    void note(const QString& text);
    // A table; rows and totals hold one text per column (an empty `totals`: no totals line).
    void table(std::vector<Column> columns, std::vector<QStringList> rows, QStringList totals = {});

    // The document; throws std::runtime_error when cairo cannot write it.
    QByteArray render() const;

    struct Table {
        std::vector<Column> columns;
        std::vector<QStringList> rows;
        QStringList totals;
    };
    struct Block {
        enum class Kind { Heading, Field, Note, Table };
        Kind kind;
        QString text, value;
        std::size_t table = 0;  // index into tables for a Table block
    };
    struct Content {
        QString distributor, title, period, printed;
        QDateTime printedAt;
        Orientation orientation;
        std::vector<Block> blocks;
        std::vector<Table> tables;
    };

  private:
    Content c_;
};

}  // namespace kv::server
