/*
 * Turns the grid's number pictures and date patterns into Excel format codes and writes the grid's
 * table to a legacy .xls workbook through XlsWriter. exportGridToXls checks binding and size
 * limits before anything is written. While it writes the header row, it builds one ColumnPlan per
 * shown column, holding the field index, the type and style ids registered once. It then writes
 * every table row cell by cell from those plans and saves. The two format converters feed only the
 * planning step, and xlsFileName and askXlsFileName form the save-dialog side.
 */
#include "platform/widgets/GridExport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>
#include <vector>

#include "platform/MemTable.h"
#include "platform/NumberFormat.h"
#include "platform/XlsWriter.h"
#include "platform/widgets/DataGrid.h"

namespace kv::platform {

namespace {

// Literal text in an Excel format: quoted, a double quote itself escaped.
QString quoted(QStringView text) {
    // Runs of literal characters go inside one pair of double quotes, and a double quote closes
    // the run and is written as \" outside quotes: a"b gives "a"\""b". Empty text gives an empty
    // string, so callers can always concatenate the result.
    QString out;
    bool open = false;
    for (QChar c : text) {
        if (c == u'"') {
            if (open)
                out += u'"';
            open = false;
            out += QStringLiteral("\\\"");
            continue;
        }
        if (!open)
            out += u'"';
        open = true;
        out += c;
    }
    if (open)
        out += u'"';
    return out;
}

// One section of a number picture in Excel's terms, with the same literal text, grouping and
// digits always shown.
QString excelSection(const PictureSection& p) {
    // A section without a number is all literal text, so only its prefix is written.
    if (!p.hasNumber)
        return quoted(p.prefix);
    QString number;
    // Grouping pads the integer part to at least four places so one comma fits three digits from
    // the right: minInt 1 gives "###0" and then "#,##0"; minInt 6 gives "000,000"; minInt 0 gives
    // "#,###".
    if (p.grouping) {
        const int width = std::max(p.minInt, 4);
        number = QString(width - p.minInt, u'#') + QString(p.minInt, u'0');
        number.insert(width - 3, u',');
    } else {
        number = p.minInt == 0 ? QStringLiteral("#") : QString(p.minInt, u'0');
    }
    // minFrac required zeros and then optional places up to maxFrac: minFrac 1, maxFrac 3 gives
    // ".0##".
    if (p.maxFrac > 0)
        number += u'.' + QString(p.minFrac, u'0') + QString(p.maxFrac - p.minFrac, u'#');
    return quoted(p.prefix) + number + quoted(p.suffix);
}

// Length of the run of equal characters starting at at; at least 1, so at must be inside s.
int runLength(QStringView s, qsizetype at) {
    qsizetype n = 1;
    while (at + n < s.size() && s[at + n] == s[at])
        ++n;
    return int(n);
}

// Indexes ColumnPlan::dateStyles.
enum DateKind { DateOnly, DateMinutes, DateSeconds };

// Decided once per shown column before any data row. A field of -1 means there is no table column
// (or no rows), and every cell is written empty. The style fields are ids returned by
// XlsWriter::addStyle.
struct ColumnPlan {
    int field = -1;
    FieldType type = FieldType::Text;
    int style = 0;
    bool ownDateFormat = false;
    int dateStyles[3] = {0, 0, 0};
};

constexpr double kExactIntegers = 9007199254740992.0;  // 2^53: beyond, doubles skip integers

}  // namespace

QString excelNumberFormat(QStringView picture) {
    if (picture.isEmpty())
        return QString();
    // Each section after the first is optional: one section gives a single format, two give
    // positive;negative, three add the zero section.
    const auto secs = readNumberPicture(picture);
    const QString positive = excelSection(secs[0]);
    if (secs.size() == 1)
        return positive;
    // An empty section means the first one in a picture, but "show nothing" in Excel.
    const QString negative = secs[1].empty ? QStringLiteral("-") + positive : excelSection(secs[1]);
    if (secs.size() == 2)
        return positive + u';' + negative;
    const QString zero = secs[2].empty ? positive : excelSection(secs[2]);
    return positive + u';' + negative + u';' + zero;
}

QString excelDateFormat(QStringView pattern) {
    QString out;
    QString literal;
    auto flushLiteral = [&] {
        out += quoted(literal);
        literal.clear();
    };
    // Trace of "dd.MM.yyyy HH:mm": dd gives dd, '.' passes through, MM gives mm, yyyy stays, ' '
    // passes, HH gives hh, ':' passes, mm stays, and the result is "dd.mm.yyyy hh:mm". Both M
    // (month) and m (minute) are resolved here by case, so Excel's own mm ambiguity is left to
    // Excel.
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        const int n = runLength(pattern, i);
        QString code;
        int used = n;
        if (c == u'\'') {
            // 'text' is literal; '' is a single quote.
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                literal += u'\'';
                i += 2;
                continue;
            }
            // Scan to the closing quote, turning each '' inside into one quote. An unclosed quote
            // takes the rest of the pattern, and i then passes the end, which ends the loop.
            qsizetype j = i + 1;
            for (; j < pattern.size(); ++j) {
                if (pattern[j] == u'\'') {
                    if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
                        literal += u'\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                literal += pattern[j];
            }
            i = j + 1;
            continue;
        }
        switch (c.unicode()) {
            case u'd':
                // Only the capped part of a run is consumed; the rest is read again as a new run,
                // so "ddddd" gives "dddd" then "d".
                used = std::min(n, 4);
                code = QString(used, u'd');
                break;
            case u'M':
                used = std::min(n, 4);
                code = QString(used, u'm');
                break;
            case u'y':
                // A run of 4 or more gives yyyy and 2 or 3 give yy. A single y consumes nothing
                // and falls through to the literal text below.
                used = n >= 4 ? 4 : n >= 2 ? 2 : 0;
                code = QString(used, u'y');
                break;
            case u'h':
            case u'H':
            case u'm':
            case u's':
                used = std::min(n, 2);
                code = QString(used, c.toLower());
                break;
            case u'z':
                used = std::min(n, 3);
                // Milliseconds: zzz becomes three digit places, z or zz one.
                code = used == 3 ? QStringLiteral("000") : QStringLiteral("0");
                break;
            case u'A':
            case u'a': {
                const bool upper = c == u'A';
                // "AP"/"ap" consumes both letters; a lone a or A consumes one. Either way Excel
                // gets its AM/PM marker, capital or lower case as the first letter.
                used = i + 1 < pattern.size() && (pattern[i + 1] == u'P' || pattern[i + 1] == u'p')
                           ? 2
                           : 1;
                code = upper ? QStringLiteral("AM/PM") : QStringLiteral("am/pm");
                break;
            }
            case u't':
                // The run is consumed with an empty code, so the time zone simply vanishes from
                // the output.
                used = n;  // the time zone has no Excel form
                break;
            default:
                used = 0;
                break;
        }
        if (used == 0) {
            // Separators Excel shows as they are; anything else becomes quoted text ('/' too,
            // which Excel would swap for the locale's date separator).
            if (c == u'.' || c == u':' || c == u'-' || c == u' ' || c == u',') {
                // Pending literal text is closed first so the separator lands after it in order;
                // other characters pile up in literal and are quoted together: "dd/MM" gives
                // dd"/"mm.
                flushLiteral();
                out += c;
            } else {
                literal += c;
            }
            ++i;
            continue;
        }
        // Literal text collected before a code is written ahead of it, and the final flush writes
        // any trailing text.
        flushLiteral();
        out += code;
        i += used;
    }
    flushLiteral();
    return out;
}

QString xlsFileName(const QString& chosen) {
    if (chosen.isEmpty())
        return chosen;
    // Only '/' is taken as the directory separator.
    const qsizetype slash = chosen.lastIndexOf(u'/');
    const qsizetype dot = chosen.lastIndexOf(u'.');
    // A dot that starts the file name belongs to the name (a hidden file), not to an extension.
    const bool hasExtension = dot > slash + 1;
    return (hasExtension ? chosen.left(dot) : chosen) + QStringLiteral(".xls");
}

QString askXlsFileName(QWidget* parent, const QString& caption) {
    QFileDialog d(parent, caption.isEmpty() ? QStringLiteral("Excel Kaydet") : caption, QString(),
                  QStringLiteral("Excel (*.xls*)"));
    d.setObjectName(QStringLiteral("ExcelKaydetDialog"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // A cancelled dialog, or one accepted without a selection, gives the empty result callers read
    // as "do not export".
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    const QString chosen = d.selectedFiles().constFirst();
    const QString name = xlsFileName(chosen);
    // The dialog asked about the name the user chose; a different file it turns into is
    // not replaced without asking.
    if (name != chosen && QFileInfo::exists(name)) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Soru"),
                        QStringLiteral("%1 zaten var.\nÜzerine yazılsın mı ?")
                            .arg(QDir::toNativeSeparators(name)),
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
        box.setDefaultButton(QMessageBox::No);
        if (box.exec() != QMessageBox::Yes)
            return {};
    }
    return name;
}

void exportGridToXls(const DataGrid& grid, const QString& path, const QString& sheetName) {
    const GridModel* model = grid.gridModel();
    // Refuses a detached model by throwing before the writer or file is touched.
    if (!model->attached()) {
        throw XlsError(QStringLiteral(
            "Liste yenilenirken Excel'e aktarılamaz; yükleme bitince tekrar deneyin."));
    }
    const MemTable* table = model->table();
    // An inactive table counts as having no rows, so only the header row is written.
    const int rows = table->isActive() ? table->rowCount() : 0;
    // The header row counts too: a table of 10 rows needs 11 sheet rows.
    if (rows + 1 > XlsWriter::kMaxRows) {
        throw XlsError(QStringLiteral("Excel dosyası en fazla %1 satır alabilir; listede başlıkla "
                                      "birlikte %2 satır var.")
                           .arg(XlsWriter::kMaxRows)
                           .arg(rows + 1));
    }

    // The shown columns in their on-screen order.
    const QHeaderView* header = grid.horizontalHeader();
    std::vector<int> shown;
    // v walks visual positions, so the workbook keeps the on-screen column order after the user
    // moves columns; hidden columns and positions without a logical index are dropped.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (logical >= 0 && !grid.isColumnHidden(logical))
            shown.push_back(logical);
    }
    if (int(shown.size()) > XlsWriter::kMaxColumns) {
        throw XlsError(QStringLiteral("Excel dosyası en fazla %1 sütun alabilir; listede %2 "
                                      "sütun gösteriliyor.")
                           .arg(XlsWriter::kMaxColumns)
                           .arg(shown.size()));
    }

    XlsWriter w(sheetName);
    // The one style shared by every caption cell.
    const int headerStyle = w.addStyle(QString(), true);
    std::vector<ColumnPlan> plan;
    // The header row is started before the loop, which adds one caption cell per shown column.
    w.newRow();
    for (int c = 0; c < int(shown.size()); ++c) {
        const int logical = shown[std::size_t(c)];
        const QString& field = model->columns()[logical].field;
        QString caption = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        if (caption.isEmpty())
            caption = field;
        w.addText(caption, headerStyle);
        if (grid.columnWidth(logical) > 0)
            w.setColumnWidth(c, grid.columnWidth(logical) / 7.0);

        // The field is looked up in the table as it is now, not as the model last saw it.
        ColumnPlan p;
        // With no rows, no field is looked up and every plan stays empty-typed, but a plan is
        // still pushed per caption so plan indexes match sheet columns.
        p.field = rows > 0 && !field.isEmpty() ? table->columnIndex(field) : -1;
        if (p.field >= 0) {
            p.type = table->columnType(p.field);
            const QString& format = table->displayFormat(p.field);
            switch (p.type) {
                case FieldType::Int32:
                case FieldType::Int64:
                    // Integers without a picture get "0", so they never show decimals. Doubles
                    // without a picture get an empty format, which is General.
                    p.style = w.addStyle(format.isEmpty() ? QStringLiteral("0")
                                                          : excelNumberFormat(format));
                    break;
                case FieldType::Double:
                case FieldType::Currency:
                    p.style = w.addStyle(excelNumberFormat(format));
                    break;
                case FieldType::DateTime:
                    p.ownDateFormat = !format.isEmpty();
                    if (p.ownDateFormat) {
                        p.style = w.addStyle(excelDateFormat(format));
                    } else {
                        // Like the grid: the time only when there is one, seconds only when set.
                        p.dateStyles[DateOnly] = w.addStyle(QStringLiteral("dd.mm.yyyy"));
                        p.dateStyles[DateMinutes] = w.addStyle(QStringLiteral("dd.mm.yyyy hh:mm"));
                        p.dateStyles[DateSeconds] =
                            w.addStyle(QStringLiteral("dd.mm.yyyy hh:mm:ss"));
                    }
                    break;
                default:
                    break;
            }
        }
        plan.push_back(p);
    }

    // Rows go in table order over the whole table, not through the model's filters. Each plan adds
    // exactly one cell per row, empty ones included, so values stay under their captions.
    for (int r = 0; r < rows; ++r) {
        w.newRow();
        for (const ColumnPlan& p : plan) {
            if (p.field < 0 || table->isNull(r, p.field)) {
                w.addEmpty();
                continue;
            }
            switch (p.type) {
                case FieldType::Int32:
                case FieldType::Int64: {
                    const std::int64_t v = table->toInt(r, p.field);
                    // Beyond 2^53 the double would not hold the exact integer, so the table's
                    // display text is written instead.
                    if (std::fabs(double(v)) > kExactIntegers)
                        w.addText(table->displayText(r, p.field));
                    else
                        w.addNumber(double(v), p.style);
                    break;
                }
                case FieldType::Double:
                case FieldType::Currency: {
                    const double v = table->toDouble(r, p.field);
                    // NaN and infinities have no Excel number, so their display text is written.
                    if (std::isfinite(v))
                        w.addNumber(v, p.style);
                    else
                        w.addText(table->displayText(r, p.field));
                    break;
                }
                case FieldType::DateTime: {
                    double serial = 0;
                    // excelDateSerial converts the table's day value and reports whether Excel can
                    // show it; when it cannot, the shown text keeps the cell readable.
                    if (!excelDateSerial(table->toDouble(r, p.field), serial)) {
                        // Before March 1900 Excel's calendar is a day off: keep the shown text.
                        w.addText(table->displayText(r, p.field));
                        break;
                    }
                    int style = p.style;
                    if (!p.ownDateFormat) {
                        // Without a column format the style follows each value: midnight gives the
                        // date only, 14:30:00 gives hh:mm, 14:30:05 gives hh:mm:ss. Only whole
                        // seconds are checked, so 14:30:00.500 still takes hh:mm.
                        const QTime t = dateTimeFromDays(serial).time();
                        style = p.dateStyles[t.msecsSinceStartOfDay() == 0 ? DateOnly
                                             : t.second() == 0             ? DateMinutes
                                                                           : DateSeconds];
                    }
                    w.addNumber(serial, style);
                    break;
                }
                case FieldType::Bool:
                    w.addBool(table->toBool(r, p.field));
                    break;
                case FieldType::Text:
                    w.addText(table->toText(r, p.field));
                    break;
                case FieldType::Blob:
                    // Binary data has no cell form, so the cell stays empty to keep the columns
                    // aligned.
                    w.addEmpty();
                    break;
            }
        }
    }
    // The workbook is built fully in memory, and the file is written only here, after every row.
    w.save(path);
}

}  // namespace kv::platform
