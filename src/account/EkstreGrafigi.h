// The small chart above the statement: the running balance at the dates of the movements the
// grid shows, so that it follows the header filters. Above the zero line the account owes,
// below it the account is owed.
#pragma once

#include <QChartView>

class QLineSeries;
class QDateTimeAxis;
class QValueAxis;

namespace kv::platform {
class DataGrid;
class MemTable;
}  // namespace kv::platform

namespace kv::account {

class EkstreGrafigi : public QChartView {
    Q_OBJECT
  public:
    explicit EkstreGrafigi(QWidget* parent = nullptr);

    // Draws the rows the grid shows (TARIH and BAKIYE of the statement table).
    void Ciz(const platform::DataGrid& grid, const platform::MemTable& ekstre);

    // The points drawn: milliseconds since the epoch of each movement's date, and its balance.
    QList<QPointF> noktalar() const;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    QLineSeries* seri_;
    QDateTimeAxis* tarihEkseni_;
    QValueAxis* bakiyeEkseni_;
};

}  // namespace kv::account
