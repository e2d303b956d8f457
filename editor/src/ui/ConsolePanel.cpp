/*
 * Shows the console's text above an input line and keeps the lines entered. Game lines and editor
 * messages both end in appendColoured. Input goes the other way: submit() records the line and
 * emits it, and eventFilter() walks the record. They share historyPosition, which runs from 0 to
 * sent.size(), the latter standing for a fresh line.
 */
#include "ui/ConsolePanel.h"

#include "model/ConsoleLine.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

ConsolePanel::ConsolePanel(QWidget* parent) : QWidget(parent)
{
    output = new QPlainTextEdit(this);
    output->setReadOnly(true);
    output->setMaximumBlockCount(MaxLines);
    output->setObjectName(QStringLiteral("consoleOutput"));
    QFont fixed(QStringLiteral("monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    output->setFont(fixed);
    inputLine = new QLineEdit(this);
    inputLine->setObjectName(QStringLiteral("consoleInput"));
    inputLine->setPlaceholderText(tr("Script line for the game (Up and Down for the lines sent before)"));
    inputLine->installEventFilter(this);
    connect(inputLine, &QLineEdit::returnPressed, this, &ConsolePanel::submit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(output);
    layout->addWidget(inputLine);
}

void ConsolePanel::appendGameLine(const QString& line)
{
    switch (KindOfConsoleLine(line))
    {
    case ConsoleLineKind::Error:
        appendColoured(line, QStringLiteral("#c00000"));
        break;
    case ConsoleLineKind::Warning:
        appendColoured(line, QStringLiteral("#b06000"));
        break;
    case ConsoleLineKind::Plain:
        appendColoured(line, QString());
        break;
    }
}

void ConsolePanel::appendEditorMessage(const QString& text)
{
    appendColoured(QStringLiteral("Editor: ") + text, QStringLiteral("#0040c0"));
}

void ConsolePanel::appendColoured(const QString& text, const QString& colour)
{
    QScrollBar* bar = output->verticalScrollBar();
    // Read before appending, since new text moves the maximum. A reader who has scrolled up is not
    // pulled back to the end.
    const bool atEnd = bar->value() == bar->maximum();
    const QString escaped = text.toHtmlEscaped();
    // Both values go into one arg() call, so a "%1" inside the line itself is not taken for a
    // placeholder.
    output->appendHtml(colour.isEmpty() ? QStringLiteral("<span style=\"white-space:pre\">%1</span>").arg(escaped)
                                        : QStringLiteral("<span style=\"white-space:pre; color:%1\">%2</span>").arg(colour, escaped));
    if (atEnd)
        bar->setValue(bar->maximum());
}

void ConsolePanel::submit()
{
    const QString line = inputLine->text();
    if (line.trimmed().isEmpty())
        return;
    // Only an immediate repeat is left out: a, b, a is kept as three lines.
    if (sent.isEmpty() || sent.last() != line)
        sent.append(line);
    historyPosition = static_cast<int>(sent.size());
    inputLine->clear();
    emit lineEntered(line);
}

bool ConsolePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inputLine && event->type() == QEvent::KeyPress)
    {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up && historyPosition > 0)
        {
            // After sending a and b the position is 2, so Up shows b, then a; at 0 the key falls
            // through to the default handling.
            inputLine->setText(sent.at(--historyPosition));
            return true;
        }
        if (key == Qt::Key_Down && historyPosition < sent.size())
        {
            ++historyPosition;
            // Stepping past the newest line empties the field.
            inputLine->setText(historyPosition < sent.size() ? sent.at(historyPosition) : QString());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
