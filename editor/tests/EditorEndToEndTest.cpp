// zarn-editor end to end on an X server of its own (ctest runs this program under xvfb-run): the
// editor's main window, in this process, starts the game of this build on a copy of the sample
// data; the test works the window as a designer does (Qt's test events on the editor's widgets, the
// X server's pointer and keys through xdotool in the view) and reads the editor's window back from
// the X server into artefacts/. Then the game is killed under the editor and restarted, and a fake
// game sends garbage and damaged frames.
#include "ui/ConsolePanel.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <X11/Xlib.h>
#include <csignal>
#include <cmath>

namespace
{

const int StartTimeoutMs = 90000;
const int StepTimeoutMs = 30000;

QString GameStatus(const MainWindow& window)
{
    return window.findChild<QLabel*>(QStringLiteral("gameStatus"))->text();
}

QString ConsoleText(const MainWindow& window)
{
    return window.findChild<QPlainTextEdit*>(QStringLiteral("consoleOutput"))->toPlainText();
}

QTreeWidgetItem* TreeItem(const MainWindow& window, const QString& path)
{
    auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("moduleTree"));
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
    {
        if ((*it)->data(0, Qt::UserRole).toString() == path)
            return *it;
    }
    return nullptr;
}

// The value cell of a property of the current entity (the first group of the table).
QTableWidgetItem* CurrentValue(const MainWindow& window, const QString& property)
{
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("propertyTable"));
    for (int row = 1; row < table->rowCount(); ++row)
    {
        if (table->columnSpan(row, 0) > 1)
            return nullptr; // the next group
        if (table->item(row, 0) != nullptr && table->item(row, 0)->text() == property)
            return table->item(row, 1);
    }
    return nullptr;
}

QString CurrentEntity(const MainWindow& window)
{
    auto* table = window.findChild<QTableWidget*>(QStringLiteral("propertyTable"));
    return table->rowCount() > 0 && table->item(0, 0) != nullptr ? table->item(0, 0)->text() : QString();
}

bool RunXdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A point of the ground where the camera 200 units straight above the origin shows it in the view
// (field of view 60 degrees, the view's aspect).
QPoint ViewPoint(const QWidget* view, double wx, double wy)
{
    const double focal = 1.7320508 / 200.0;
    const double aspect = static_cast<double>(view->width()) / view->height();
    return QPoint(static_cast<int>(std::lround((wx * focal / aspect + 1.0) * 0.5 * view->width())),
                  static_cast<int>(std::lround((1.0 - wy * focal) * 0.5 * view->height())));
}

QImage GrabEditor(const MainWindow& window, const QString& name)
{
    const QImage frame = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    frame.save(QStringLiteral(ZARN_EDITOR_ARTEFACTS "/") + name + QStringLiteral(".png"), "PNG");
    return frame;
}

// Whether a pixel within radius of the point passes the colour test.
template <typename ColourTest>
bool ShowsNear(const QImage& frame, QPoint at, int radius, ColourTest test)
{
    for (int y = at.y() - radius; y <= at.y() + radius; ++y)
    {
        for (int x = at.x() - radius; x <= at.x() + radius; ++x)
        {
            if (frame.valid(x, y))
            {
                const QRgb pixel = frame.pixel(x, y);
                if (test(qRed(pixel), qGreen(pixel), qBlue(pixel)))
                    return true;
            }
        }
    }
    return false;
}

bool Near(int r, int g, int b, QRgb colour, int tolerance = 10)
{
    return std::abs(r - qRed(colour)) <= tolerance && std::abs(g - qGreen(colour)) <= tolerance &&
           std::abs(b - qBlue(colour)) <= tolerance;
}

Display* X11()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

void FocusX(::Window window)
{
    XSetInputFocus(X11(), window, RevertToParent, CurrentTime);
    XSync(X11(), False);
}

// Types a line into the editor's console input and sends it.
void ConsoleLine(MainWindow& window, const QString& line)
{
    QLineEdit* input = window.findChild<QLineEdit*>(QStringLiteral("consoleInput"));
    input->setText(line);
    QTest::keyClick(input, Qt::Key_Return);
}

// An entity's position as the game prints it on the console.
QVector<double> EntityPosition(MainWindow& window, const QString& entity, int* asked)
{
    const QString marker = QStringLiteral("PositionAsked%1").arg(++*asked);
    ConsoleLine(window, QStringLiteral("*/GameWorld/%1/pp Position").arg(entity));
    ConsoleLine(window, QStringLiteral("echo ") + marker);
    if (!QTest::qWaitFor([&] { return ConsoleText(window).contains(marker); }, StepTimeoutMs))
        return {};
    const QString text = ConsoleText(window);
    const qsizetype at = text.lastIndexOf(QStringLiteral("Position "), text.lastIndexOf(marker));
    QVector<double> values;
    for (const QString& word : text.mid(at + 9).section(QLatin1Char('\n'), 0, 0).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        values.append(word.toDouble());
    return values;
}

QVector<double> CameraPosition(MainWindow& window, int* asked)
{
    return EntityPosition(window, QStringLiteral("Camera"), asked);
}

// How dark a tool bar button is drawn in the frame, on average: a checked one is drawn sunken,
// darker than the bar around it.
double Darkness(const QImage& frame, const MainWindow& window, const QString& actionName)
{
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("editingToolBar"));
    const QWidget* button = bar->widgetForAction(window.action(actionName));
    const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
    double sum = 0.0;
    for (int y = area.top() + 2; y < area.bottom() - 1; ++y)
    {
        for (int x = area.left() + 2; x < area.right() - 1; ++x)
            sum += 255 - qGray(frame.pixel(x, y));
    }
    return sum / ((area.width() - 4) * (area.height() - 4));
}

// Whether the frame shows Play pressed and Edit not, or the other way round.
bool ShowsPressed(const QImage& frame, const MainWindow& window, const QString& pressed, const QString& released)
{
    return Darkness(frame, window, pressed) > Darkness(frame, window, released) + 5.0;
}

// Answers the next question box of the window with the given button, once it shows.
void AnswerQuestion(QMessageBox::StandardButton answer)
{
    QTimer::singleShot(0, [answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
        {
            AnswerQuestion(answer);
            return;
        }
        box->button(answer)->click();
    });
}

} // namespace

class EditorEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        QProcess copy;
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), QStringLiteral(ZARN_RUN_DATA), work.path()}), 0);
        qputenv("ZARN_USER_DATA_PATH", QFile::encodeName(work.path() + QStringLiteral("/user")));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path() + QStringLiteral("/config")));
        qputenv("SDL_AUDIODRIVER", "dummy");
        QDir().mkpath(QStringLiteral(ZARN_EDITOR_ARTEFACTS));
    }

    void aDesignerEditsAWorld()
    {
        MainWindow window(Options(QStringLiteral(ZARN_GAME_PROGRAM)));
        window.resize(1200, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        FocusX(static_cast<::Window>(window.winId()));
        QVERIFY(window.startEditing());

        // field_01 opened in Edit: the tree lists its entities.
        QTRY_VERIFY_WITH_TIMEOUT(TreeItem(window, QStringLiteral("w0_1")) != nullptr, StartTimeoutMs);
        QVERIFY(TreeItem(window, QStringLiteral("flower_1")) != nullptr);
        QVERIFY(TreeItem(window, QStringLiteral("MainGrid")) != nullptr);
        QCOMPARE(GameStatus(window), QStringLiteral("The game is running."));
        QWidget* view = window.findChild<QWidget*>(QStringLiteral("view"));
        const QPoint viewAt = view->mapTo(&window, QPoint(0, 0));

        // The camera straight above the origin; the grids at known places.
        ConsoleLine(window, QStringLiteral("*/GameWorld/Camera/sp Position 0 0 -200"));
        int asked = 0;
        QTRY_COMPARE_WITH_TIMEOUT(CameraPosition(window, &asked), QVector<double>({0.0, 0.0, -200.0}), StepTimeoutMs);
        // The view shows the move once the game has drawn and sent a frame after it: frames are taken
        // until both grids show (a loaded machine may take a while), then each is checked on the last.
        const QPoint mainGridAt = viewAt + ViewPoint(view, 70.0, 80.0);
        const QPoint supportGridAt = viewAt + ViewPoint(view, 3.0, 12.0);
        const auto mainGridShown = [&](const QImage& f) {
            return ShowsNear(f, mainGridAt, 3, [](int r, int g, int b) { return Near(r, g, b, 0xFF303030, 10); });
        };
        const auto supportGridShown = [&](const QImage& f) {
            return ShowsNear(f, supportGridAt, 2, [](int r, int g, int b) { return Near(r, g, b, 0xFF202050, 10); });
        };
        QImage frame;
        QTRY_VERIFY_WITH_TIMEOUT((frame = GrabEditor(window, QStringLiteral("EditorE2E.EditMode")),
                                  mainGridShown(frame) && supportGridShown(frame)),
                                 StepTimeoutMs);
        QVERIFY2(mainGridShown(frame), "the main grid's FF303030");
        QVERIFY2(supportGridShown(frame), "the support grid's FF202050");

        // A waypoint chosen in the tree, its Position x changed in the table.
        auto* tree = window.findChild<QTreeWidget*>(QStringLiteral("moduleTree"));
        QTreeWidgetItem* waypoint = TreeItem(window, QStringLiteral("w0_1"));
        tree->scrollToItem(waypoint);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(waypoint).center());
        QTRY_COMPARE_WITH_TIMEOUT(CurrentEntity(window), QStringLiteral("w0_1 (WAYPOINT)"), StepTimeoutMs);
        QTableWidgetItem* position = CurrentValue(window, QStringLiteral("Position"));
        QVERIFY(position != nullptr);
        QCOMPARE(position->text(), QStringLiteral("-80.0000000000 0.0000000000 0.0000000000"));
        auto* table = window.findChild<QTableWidget*>(QStringLiteral("propertyTable"));
        table->scrollToItem(position);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(position).center());
        QCOMPARE(table->currentItem(), position);
        QTest::keyClick(table, Qt::Key_F2);
        QLineEdit* cell = nullptr;
        QTRY_VERIFY((cell = table->viewport()->findChild<QLineEdit*>()) != nullptr);
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("-72.5 0 0"));
        QTest::keyClick(cell, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(CurrentValue(window, QStringLiteral("Position")) != nullptr &&
                                     CurrentValue(window, QStringLiteral("Position"))->text().startsWith(QStringLiteral("-72.5000000000 ")),
                                 StepTimeoutMs);
        QVERIFY(window.isWorldChanged());

        // Saved under a new name: the file holds the new position.
        QVERIFY(window.saveWorldAs(QStringLiteral("e2e_field")));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isWorldChanged(), StepTimeoutMs);
        QFile saved(work.path() + QStringLiteral("/Data/Worlds/e2e_field.zsc"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QString world = QString::fromUtf8(saved.readAll());
        const qsizetype section = world.indexOf(QStringLiteral("> \"w0_1\""));
        QVERIFY(section >= 0);
        QVERIFY2(world.mid(section, world.indexOf(QLatin1Char('<'), section) - section).contains(QStringLiteral("sp \"Position\" -72.5000000000 0.0000000000 0.0000000000")),
                 qPrintable(world.mid(section, 200)));

        // Create: a click in the view makes a waypoint where it lands.
        const QString viewWindow = QString::number(view->winId());
        auto clickView = [&](double wx, double wy) {
            const QPoint at = ViewPoint(view, wx, wy);
            RunXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), viewWindow, QString::number(at.x()), QString::number(at.y())});
            QTest::qWait(300);
            RunXdotool({QStringLiteral("click"), QStringLiteral("1")});
        };
        window.action(QStringLiteral("fm_create"))->trigger();
        QTest::qWait(300);
        clickView(30.0, 60.0);
        QTRY_VERIFY_WITH_TIMEOUT(TreeItem(window, QStringLiteral("Unnamed")) != nullptr, StepTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(CurrentEntity(window), QStringLiteral("Unnamed (WAYPOINT)"), StepTimeoutMs);
        const QStringList made = CurrentValue(window, QStringLiteral("Position"))->text().split(QLatin1Char(' '));
        QVERIFY2(std::abs(made[0].toDouble() - 30.0) < 3.0 && std::abs(made[1].toDouble() - 60.0) < 3.0,
                 qPrintable(made.join(QLatin1Char(' '))));
        GrabEditor(window, QStringLiteral("EditorE2E.Created"));

        // Camera: a left drag slides the camera to the right, also where it starts on the field's
        // ground, an entity whose handle covers the view; the selection stays as it was.
        QVERIFY(window.action(QStringLiteral("View_Entities"))->isChecked());
        window.action(QStringLiteral("fm_camera"))->trigger();
        QTest::qWait(300);
        const QVector<double> before = CameraPosition(window, &asked);
        QCOMPARE(before.size(), 3);
        const QPoint from = ViewPoint(view, 60.0, -100.0);
        const QPoint to = ViewPoint(view, 140.0, -100.0);
        RunXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), viewWindow, QString::number(from.x()), QString::number(from.y())});
        QTest::qWait(300);
        RunXdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(300);
        const QRect viewArea(viewAt, view->size());
        const QImage still = GrabEditor(window, QStringLiteral("EditorE2E.BeforeCameraDrag")).copy(viewArea);
        RunXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), viewWindow, QString::number(to.x()), QString::number(to.y())});
        // Held until the view shows the camera moving.
        QTRY_VERIFY_WITH_TIMEOUT(GrabEditor(window, QStringLiteral("EditorE2E.CameraDrag")).copy(viewArea) != still, StepTimeoutMs);
        RunXdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        // The camera stands still once the game has taken the release, whose properties reply came
        // before the position's: the press on the ground's handle picked nothing.
        QVector<double> after = CameraPosition(window, &asked);
        QVector<double> last;
        QVERIFY2(QTest::qWaitFor([&] {
            last = after;
            after = CameraPosition(window, &asked);
            return after == last;
        }, StepTimeoutMs), qPrintable(QStringLiteral("camera at %1 then %2").arg(last.value(0)).arg(after.value(0))));
        QVERIFY(after[0] > before[0] + 20.0);
        QCOMPARE(after[2], before[2]);
        QCOMPARE(CurrentEntity(window), QStringLiteral("Unnamed (WAYPOINT)"));
        ConsoleLine(window, QStringLiteral("*/GameWorld/Camera/sp Position 0 0 -200"));

        // Delete in the view removes the selected waypoint.
        window.action(QStringLiteral("fm_select"))->trigger();
        QTreeWidgetItem* created = TreeItem(window, QStringLiteral("Unnamed"));
        tree->scrollToItem(created);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(created).center());
        QTRY_COMPARE_WITH_TIMEOUT(CurrentEntity(window), QStringLiteral("Unnamed (WAYPOINT)"), StepTimeoutMs);
        QTest::qWait(500);
        clickView(-130.0, 90.0); // empty ground: the selection stays, the view takes the keys
        QTest::qWait(500);
        RunXdotool({QStringLiteral("key"), QStringLiteral("Delete")});
        QTRY_VERIFY_WITH_TIMEOUT(TreeItem(window, QStringLiteral("Unnamed")) == nullptr, StepTimeoutMs);
        QVERIFY(TreeItem(window, QStringLiteral("w0_1")) != nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(CurrentEntity(window), QStringLiteral("GameWorld (GAMEWORLD)"), StepTimeoutMs);

        // Play with the editor's window focused: the world runs, and the view's frames change as
        // the flowers move (in Edit the world stands still).
        // The tool bar shows Edit pressed and Play not, and the other way round once Play is chosen
        // and the bar drawn again.
        QVERIFY(ShowsPressed(GrabEditor(window, QStringLiteral("EditorE2E.BeforePlay")), window, QStringLiteral("edit"), QStringLiteral("play")));
        window.action(QStringLiteral("play"))->trigger();
        QVERIFY(window.action(QStringLiteral("play"))->isChecked());
        FocusX(static_cast<::Window>(window.winId()));
        const QImage first = GrabEditor(window, QStringLiteral("EditorE2E.PlayMode"));
        QTRY_VERIFY_WITH_TIMEOUT(GrabEditor(window, QStringLiteral("EditorE2E.PlayModeLater")).copy(viewArea) != first.copy(viewArea),
                                 StepTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(ShowsPressed(GrabEditor(window, QStringLiteral("EditorE2E.PlayModeToolBar")), window,
                                              QStringLiteral("play"), QStringLiteral("edit")),
                                 StepTimeoutMs);

        // Back in Edit and saved: a waypoint dragged in the view changes the world, though no line
        // of the editor did, and closing asks first (Cancel keeps the editor open). The move mode
        // comes from a typed line, which the tool bar follows.
        window.action(QStringLiteral("edit"))->trigger();
        ConsoleLine(window, QStringLiteral("*/GameWorld/Camera/sp Position 0 0 -200"));
        QTRY_COMPARE_WITH_TIMEOUT(CameraPosition(window, &asked), QVector<double>({0.0, 0.0, -200.0}), StepTimeoutMs);
        ConsoleLine(window, QStringLiteral("*/Editor/FunctionMode fm_move"));
        QVERIFY(window.action(QStringLiteral("fm_move"))->isChecked());
        const QVector<double> placed = EntityPosition(window, QStringLiteral("w0_1"), &asked);
        QCOMPARE(placed.size(), 3);
        QVERIFY(window.saveWorldAs(QStringLiteral("e2e_field")));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isWorldChanged(), StepTimeoutMs);
        const QPoint grip = ViewPoint(view, placed[0], placed[1]);
        const QPoint drop = ViewPoint(view, placed[0], placed[1] - 40.0);
        const QRect dropArea(viewAt + drop - QPoint(6, 6), QSize(13, 13));
        const QImage beforeMove = GrabEditor(window, QStringLiteral("EditorE2E.BeforeMove")).copy(dropArea);
        RunXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), viewWindow, QString::number(grip.x()), QString::number(grip.y())});
        QTest::qWait(300);
        RunXdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        for (int step = 1; step <= 4; ++step)
        {
            const QPoint at = grip + (drop - grip) * step / 4;
            RunXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), viewWindow, QString::number(at.x()), QString::number(at.y())});
            QTest::qWait(100);
        }
        // Held until the drag shows at the drop point (the support grid comes to the waypoint as the
        // drag begins, and the waypoint follows the pointer).
        QTRY_VERIFY_WITH_TIMEOUT(GrabEditor(window, QStringLiteral("EditorE2E.Moving")).copy(dropArea) != beforeMove, StepTimeoutMs);
        RunXdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        // The release's report names the waypoint where the drag left it.
        QTRY_VERIFY_WITH_TIMEOUT(CurrentEntity(window) == QStringLiteral("w0_1 (WAYPOINT)") &&
                                     CurrentValue(window, QStringLiteral("Position")) != nullptr &&
                                     CurrentValue(window, QStringLiteral("Position"))->text().section(QLatin1Char(' '), 1, 1).toDouble() < placed[1] - 5.0,
                                 StepTimeoutMs);
        QVERIFY(window.isWorldChanged());
        GrabEditor(window, QStringLiteral("EditorE2E.MovedInTheView"));
        AnswerQuestion(QMessageBox::Cancel);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());

        // Closing after a save: no question, and the game ends with status 0.
        QVERIFY(window.saveWorldAs(QStringLiteral("e2e_field")));
        QTRY_VERIFY_WITH_TIMEOUT(!window.isWorldChanged(), StepTimeoutMs);
        QProcess* game = window.findChild<QProcess*>();
        QVERIFY(window.close());
        QCOMPARE(game->exitStatus(), QProcess::NormalExit);
        QCOMPARE(game->exitCode(), 0);
        QCOMPARE(GameStatus(window), QStringLiteral("The game has ended."));
    }

    // The game killed under the editor: the status says so, and Restart game brings it back.
    void aKilledGameIsRestarted()
    {
        MainWindow window(Options(QStringLiteral(ZARN_GAME_PROGRAM)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.startEditing());
        (void)QTest::qWaitFor([&] { return TreeItem(window, QStringLiteral("w0_1")) != nullptr; }, StartTimeoutMs);
        QVERIFY2(TreeItem(window, QStringLiteral("w0_1")) != nullptr, qPrintable(GameStatus(window) + ConsoleText(window).right(2000)));
        QProcess* game = window.findChild<QProcess*>();
        ::kill(static_cast<pid_t>(game->processId()), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(GameStatus(window).startsWith(QStringLiteral("The game crashed or was killed.")), StepTimeoutMs);
        QVERIFY(window.findChild<QTreeWidget*>(QStringLiteral("moduleTree"))->topLevelItemCount() == 0);
        window.action(QStringLiteral("restartGame"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(TreeItem(window, QStringLiteral("w0_1")) != nullptr, StartTimeoutMs);
        QCOMPARE(GameStatus(window), QStringLiteral("The game is running."));
        QVERIFY(window.close());
        QCOMPARE(game->exitCode(), 0);
    }

    // A fake game's garbage and damaged frames: a message each in the console, and the editor goes on.
    void garbageFromAFakeGame()
    {
        MainWindow window(Options(QStringLiteral(ZARN_FAKE_GAME)));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.startEditing());
        (void)QTest::qWaitFor([&] { return ConsoleText(window).count(QStringLiteral("sent a damaged frame")) == 2; }, StepTimeoutMs);
        QVERIFY2(ConsoleText(window).count(QStringLiteral("sent a damaged frame")) == 2, qPrintable(ConsoleText(window)));
        QVERIFY(ConsoleText(window).contains(QStringLiteral("Fake game: a damaged frame follows.")));
        QTRY_COMPARE_WITH_TIMEOUT(GameStatus(window), QStringLiteral("The game has ended. Use Game > Restart game to start it again."), StepTimeoutMs);
        GrabEditor(window, QStringLiteral("EditorE2E.FakeGame"));
        QVERIFY(window.close());
    }

private:
    EditorOptions Options(const QString& program) const
    {
        EditorOptions options;
        options.gameProgram = program;
        options.workingFolder = work.path();
        options.dataFolder = work.path() + QStringLiteral("/Data");
        options.gameArguments << QStringLiteral("--data") << work.path();
        options.firstWorld = QStringLiteral("field_01");
        return options;
    }

    QTemporaryDir work;
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Zarn"));
    QCoreApplication::setApplicationName(QStringLiteral("zarn-editor"));
    EditorEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EditorEndToEndTest.moc"
