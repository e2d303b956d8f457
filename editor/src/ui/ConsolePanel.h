// The game's console as the editor shows it: every "consoleoutput" line, warnings and errors in
// their colours, the editor's own messages, and an input line that sends one script line to the
// game, with the lines sent before in a history (Up and Down).
#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

class ConsolePanel : public QWidget
{
    Q_OBJECT

public:
    // Lines kept in the view; older ones are dropped.
    static const int MaxLines = 5000;

    explicit ConsolePanel(QWidget* parent = nullptr);

    void appendGameLine(const QString& line);
    // A message of the editor itself (shown in its own colour).
    void appendEditorMessage(const QString& text);

    QStringList history() const { return sent; }
    QLineEdit* input() const { return inputLine; }

signals:
    void lineEntered(const QString& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendColoured(const QString& text, const QString& colour);
    void submit();

    QPlainTextEdit* output = nullptr;
    QLineEdit* inputLine = nullptr;
    QStringList sent;
    int historyPosition = 0;
};
