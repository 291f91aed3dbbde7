// A line that scrolls its items from right to left, each item drawn as rich text (HTML).
// Used for the news line at the bottom of the main window; it holds at most a few items and
// repaints on a timer only while it runs and has something to show.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <memory>

class QTextDocument;

namespace kv::platform {

class Marquee : public QWidget {
    Q_OBJECT
  public:
    explicit Marquee(QWidget* parent = nullptr);
    ~Marquee() override;

    void start();
    void stop();
    bool isRunning() const { return running_; }
    void clearItems();
    void addHtmlItem(const QString& html);
    const QStringList& items() const { return items_; }
    // Blank pixels between two items, and before the first item comes round again.
    void setItemSpacing(int px);
    // Pixels moved per step, and the step interval.
    void setSpeed(int pixelsPerStep, int intervalMs);
    // Where the text starts now (for tests: it moves while running).
    int offset() const { return offset_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void rebuild();
    void step();
    void updateTimer();

    QStringList items_;
    std::unique_ptr<QTextDocument> doc_;
    QTimer timer_;
    bool running_ = false;
    int spacing_ = 5;
    int stepPx_ = 2;
    int offset_ = 0;  // x of the text's left edge in widget coordinates
    int textWidth_ = 0;
};

}  // namespace kv::platform
