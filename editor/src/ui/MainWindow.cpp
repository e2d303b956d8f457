/*
 * Builds the editor's window and keeps it in step with a game running as a separate process. Menu,
 * tool bar, table and tree actions become script lines that sendLine() hands to the link; the
 * game's answers come back as named blocks, which onBlock() sorts to the console, tree, table and
 * lists. startEditing() opens the link before it starts the game, and the game's "start" block
 * sets off the sending of switches, modes and the first world. worldChanged gathers signs of edits
 * from typed lines, tree differences and property reports, and decides whether opening a world or
 * closing asks about saving.
 */
#include "ui/MainWindow.h"

#include "model/WorldList.h"
#include "ui/ConsolePanel.h"
#include "ui/PropertyDelegate.h"
#include "ui/ViewPanel.h"

#include <QAction>
#include <algorithm>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>

#include <X11/Xlib.h>

using EditorCommands::FunctionMode;

namespace
{

// Opened when neither the options nor the settings of an earlier run name a world.
const QString DefaultWorld = QStringLiteral("field_01");
// How long closeEvent() lets the game end by itself, in milliseconds, before it is killed.
const int QuitWaitMs = 10000;
// Item data role under which column 0 of the tree keeps an entity's path. The property table uses
// the same role number for property names, so the two must not be mixed up.
const int PathRole = Qt::UserRole;

// The editor module's switches that are on when it starts.
bool SwitchDefault(const QString& name)
{
    // A name missing from this list counts as on, "EnableKeys" among them. sendEditorState() sends
    // just the switches that differ from this answer, so the list has to agree with the state a
    // new game starts in.
    static const QStringList off = {QStringLiteral("View_Physics"), QStringLiteral("View_HelperObjects"),
                                    QStringLiteral("View_Wireframe"), QStringLiteral("View_SubObjects")};
    return !off.contains(name);
}

// Null when Qt does not run on X11, for example on Wayland; the caller has to check.
Display* X11Display()
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

} // namespace

MainWindow::MainWindow(const EditorOptions& editorOptions, QWidget* parent)
    : QMainWindow(parent), options(editorOptions), game(new GameProcess(this))
{
    setObjectName(QStringLiteral("ZarnEditorMainWindow"));
    setWindowTitle(QStringLiteral("Zarn Editor"));
    view = new ViewPanel(this);
    view->setObjectName(QStringLiteral("view"));
    setCentralWidget(view);
    // The docks come before the connections below, which need the console, and both docks and tool
    // bar come before restoreLayout(), which can only place what exists.
    buildDocks();
    buildActions();
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("gameStatus"));
    statusBar()->addWidget(status, 1);
    setStatus(tr("The game is not running."));
    restoreLayout();

    connect(&link, &GameLink::blockReceived, this, &MainWindow::onBlock);
    connect(&link, &GameLink::gameConnected, this, &MainWindow::onGameConnected);
    connect(&link, &GameLink::gameDisconnected, this, &MainWindow::onGameDisconnected);
    connect(&link, &GameLink::linkProblem, console, &ConsolePanel::appendEditorMessage);
    connect(game, &GameProcess::ended, this, &MainWindow::onGameEnded);
    connect(game, &GameProcess::started, this, &MainWindow::onGameStarted);

    // The game's window appears in the panel some time after the start; it is put into the
    // save-set as soon as it is there.
    keepTimer = new QTimer(this);
    keepTimer->setInterval(1000);
    connect(keepTimer, &QTimer::timeout, view, &ViewPanel::keepGameWindows);
    // Installed on the application, not on this window, so that eventFilter() sees clicks on child
    // widgets and dialogs too.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    // The application outlives the window, so the filter is taken out before the members it works
    // with are torn down.
    qApp->removeEventFilter(this);
}

void MainWindow::buildDocks()
{
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("moduleTree"));
    tree->setHeaderLabel(tr("Modules"));
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(tree, &QTreeWidget::itemClicked, this, &MainWindow::onTreeClicked);

    properties = new QTableWidget(0, 2, this);
    properties->setObjectName(QStringLiteral("propertyTable"));
    properties->setHorizontalHeaderLabels({tr("Property"), tr("Value")});
    properties->horizontalHeader()->setStretchLastSection(true);
    properties->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    properties->setWordWrap(false);
    properties->verticalHeader()->hide();
    properties->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    // The delegate gets the address of the materials member because the list is still empty here;
    // it is filled when a "materiallist" block arrives.
    properties->setItemDelegateForColumn(1, new PropertyDelegate(&materials, properties));
    connect(properties, &QTableWidget::itemChanged, this, &MainWindow::onPropertyEdited);

    console = new ConsolePanel(this);
    // What a typed line does to the world is not known here, so each one counts as a change, even
    // one that merely sets a mode.
    connect(console, &ConsolePanel::lineEntered, this, [this](const QString& line) {
        sendLine(line);
        followTypedLine(line);
        worldChanged = true;
    });

    auto dock = [this](QWidget* widget, const QString& title, const QString& name, Qt::DockWidgetArea area) {
        auto* holder = new QDockWidget(title, this);
        // saveState() and restoreState() match docks by object name. Renaming one makes the layout
        // saved in the settings lose its place.
        holder->setObjectName(name);
        holder->setWidget(widget);
        addDockWidget(area, holder);
        return holder;
    };
    dock(tree, tr("Modules"), QStringLiteral("modulesDock"), Qt::LeftDockWidgetArea);
    dock(properties, tr("Properties"), QStringLiteral("propertiesDock"), Qt::RightDockWidgetArea);
    dock(console, tr("Console"), QStringLiteral("consoleDock"), Qt::BottomDockWidgetArea);
}

void MainWindow::buildActions()
{
    // Makes an action as a child of the window under a fixed object name, which is how action()
    // finds it again. An empty key sequence leaves it without a shortcut.
    auto make = [this](const QString& text, const QString& name, const QKeySequence& keys = QKeySequence()) {
        auto* made = new QAction(text, this);
        made->setObjectName(name);
        if (!keys.isEmpty())
            made->setShortcut(keys);
        return made;
    };

    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = make(tr("&Open world..."), QStringLiteral("openWorld"), QKeySequence::Open);
    connect(open, &QAction::triggered, this, &MainWindow::openWorld);
    QAction* save = make(tr("&Save world"), QStringLiteral("saveWorld"), QKeySequence::Save);
    connect(save, &QAction::triggered, this, &MainWindow::saveWorld);
    QAction* saveAs = make(tr("Save world &as..."), QStringLiteral("saveWorldAs"), QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, this, &MainWindow::saveWorldAsAsked);
    QAction* picture = make(tr("Save view as &picture..."), QStringLiteral("saveViewPicture"));
    connect(picture, &QAction::triggered, this, &MainWindow::saveViewPicture);
    QAction* quitAction = make(tr("&Quit"), QStringLiteral("quit"), QKeySequence::Quit);
    connect(quitAction, &QAction::triggered, this, &QWidget::close);
    file->addActions({open, save, saveAs});
    file->addSeparator();
    file->addAction(picture);
    file->addSeparator();
    file->addAction(quitAction);

    QToolBar* bar = addToolBar(tr("Editing"));
    bar->setObjectName(QStringLiteral("editingToolBar"));
    QMenu* editMenu = menuBar()->addMenu(tr("&Edit"));

    // An action group is exclusive by default, so checking Play unchecks Edit and the other way
    // round.
    auto* playEdit = new QActionGroup(this);
    playAction = make(tr("Play"), QStringLiteral("play"));
    editAction = make(tr("Edit"), QStringLiteral("edit"));
    for (QAction* mode : {playAction, editAction})
    {
        mode->setCheckable(true);
        playEdit->addAction(mode);
    }
    editAction->setChecked(true);
    // triggered() fires when the user picks the action, not when code calls setChecked(). That
    // lets followTypedLine() move the check mark without sending the mode to the game a second
    // time.
    connect(playAction, &QAction::triggered, this, [this] { sendLine(EditorCommands::editMode(false)); });
    connect(editAction, &QAction::triggered, this, [this] { sendLine(EditorCommands::editMode(true)); });
    bar->addActions({playAction, editAction});
    editMenu->addActions({playAction, editAction});
    bar->addSeparator();
    editMenu->addSeparator();

    modeGroup = new QActionGroup(this);
    const struct
    {
        FunctionMode mode;
        const char* text;
    } modes[] = {{FunctionMode::Select, "Select"}, {FunctionMode::Camera, "Camera"}, {FunctionMode::Move, "Move"},
                 {FunctionMode::Rotate, "Rotate"}, {FunctionMode::Create, "Create"}, {FunctionMode::Connect, "Connect"}};
    for (const auto& entry : modes)
    {
        QAction* mode = make(tr(entry.text), EditorCommands::functionModeName(entry.mode));
        mode->setCheckable(true);
        // The mode's number travels with the action: followTypedLine() compares it with the mode a
        // typed line sets, and sendEditorState() turns it back into a FunctionMode.
        mode->setData(static_cast<int>(entry.mode));
        modeGroup->addAction(mode);
        const FunctionMode value = entry.mode;
        connect(mode, &QAction::triggered, this, [this, value] { sendLine(EditorCommands::functionMode(value)); });
    }
    // The first table entry, Select, is the mode a new window begins with.
    modeGroup->actions().first()->setChecked(true);
    bar->addActions(modeGroup->actions());
    editMenu->addActions(modeGroup->actions());

    createClass = new QComboBox(this);
    createClass->setObjectName(QStringLiteral("createClass"));
    // The single choice until the game sends its "entitytypelist" block, which showEntityTypes()
    // puts in its place.
    createClass->addItem(QStringLiteral("WAYPOINT"));
    createClass->setToolTip(tr("The kind of entity a click makes in Create"));
    createName = new QLineEdit(QStringLiteral("Unnamed"), this);
    createName->setObjectName(QStringLiteral("createName"));
    createName->setToolTip(tr("The name of the entities a click makes in Create"));
    createName->setMaximumWidth(140);
    // Connected after both fields have their first values: the handler reads the two together, and
    // adding the first item to the box already emits currentTextChanged().
    connect(createClass, &QComboBox::currentTextChanged, this, &MainWindow::onCreateParamsChanged);
    connect(createName, &QLineEdit::editingFinished, this, &MainWindow::onCreateParamsChanged);
    bar->addWidget(createClass);
    bar->addWidget(createName);
    bar->addSeparator();

    QAction* disconnectAction = make(tr("Disconnect selected"), QStringLiteral("disconnectSelected"));
    connect(disconnectAction, &QAction::triggered, this, [this] {
        // The line is sent without knowing whether anything is selected, so the world counts as
        // changed in either case.
        sendLine(EditorCommands::disconnectSelected());
        worldChanged = true;
    });
    bar->addAction(disconnectAction);
    editMenu->addSeparator();
    editMenu->addAction(disconnectAction);

    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    QStringList switches = EditorCommands::viewSwitches();
    switches.append(QStringLiteral("EnableKeys"));
    for (const QString& name : switches)
    {
        // The object name stays the full switch name while the menu drops the prefix:
        // "View_Physics" is shown as "Physics".
        QAction* toggle = make(name == QLatin1String("EnableKeys") ? tr("Keys in the view") : QString(name).remove(QStringLiteral("View_")), name);
        toggle->setCheckable(true);
        // Set before toggled() is connected, so building the menu sends nothing. Unlike
        // triggered(), toggled() also fires when code changes the check mark.
        toggle->setChecked(SwitchDefault(name));
        connect(toggle, &QAction::toggled, this, [this, name](bool on) { sendLine(EditorCommands::setSwitch(name, on)); });
        // Kept by switch name for showTree(), which looks up "View_SubObjects", and for
        // sendEditorState(), which goes through them all.
        switchActions.insert(name, toggle);
        if (name == QLatin1String("EnableKeys"))
            viewMenu->addSeparator();
        viewMenu->addAction(toggle);
    }

    QMenu* gameMenu = menuBar()->addMenu(tr("&Game"));
    QAction* restart = make(tr("&Restart game"), QStringLiteral("restartGame"));
    connect(restart, &QAction::triggered, this, &MainWindow::restartGame);
    gameMenu->addAction(restart);
}

// On a first run the settings are empty, and restoring from an empty array leaves the default
// layout. A world given in the options wins over the last one used, and that one over
// DefaultWorld.
void MainWindow::restoreLayout()
{
    QSettings settings;
    restoreGeometry(settings.value(QStringLiteral("window/geometry")).toByteArray());
    restoreState(settings.value(QStringLiteral("window/state")).toByteArray());
    if (options.firstWorld.isEmpty())
        options.firstWorld = settings.value(QStringLiteral("world/last"), DefaultWorld).toString();
}

// Searches the window's children at any depth; null when no action has that name.
QAction* MainWindow::action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

void MainWindow::setStatus(const QString& text)
{
    status->setText(text);
}

// False when the link cannot listen; the user has been told by then and no game is started. The
// order matters: the game gets the socket path in its environment at the start, so the link must
// be listening and know the panel's window before restartGame() runs.
bool MainWindow::startEditing()
{
    if (!link.listen())
    {
        QMessageBox::critical(this, windowTitle(), link.problem());
        return false;
    }
    link.setPanelWindow(view->nativeId());
    game->setProgram(options.gameProgram);
    game->setArguments(options.gameArguments);
    game->setWorkingFolder(options.workingFolder);
    game->setSocketPath(link.socketPath());
    restartGame();
    return true;
}

void MainWindow::restartGame()
{
    // A running game is left alone: nothing is stopped here, and the command has an effect only
    // after the game has ended.
    if (game->isRunning())
        return;
    gameStarted = false;
    setStatus(tr("Starting the game..."));
    console->appendEditorMessage(tr("Starting %1").arg(options.gameProgram));
    game->start();
}

void MainWindow::onGameStarted()
{
    keepTimer->start();
}

void MainWindow::onGameConnected()
{
    // Without this note GameProcess would take a later exit with code 0 for a game that gave way
    // to another one.
    game->noteConnected();
    setStatus(tr("The game is starting..."));
}

void MainWindow::onGameDisconnected()
{
    // When the process is gone as well, onGameEnded() writes the reason, and this text must not
    // replace it.
    if (game->isRunning())
        setStatus(tr("The game has left the link."));
}

void MainWindow::onGameEnded(const QString& reason, bool crashed)
{
    // There are no game windows left to look for until onGameStarted() sets the timer going again.
    keepTimer->stop();
    gameStarted = false;
    link.disconnectGame();
    // The hint about restarting is left out while closing, since the window is about to go.
    setStatus(reason + (closing ? QString() : tr(" Use Game > Restart game to start it again.")));
    console->appendEditorMessage(reason);
    tree->clear();
    properties->setRowCount(0);
    Q_UNUSED(crashed);
}

// Passes one script line to the game. An empty line is dropped silently, as the command builders
// return one for input they refuse and callers that care report it themselves. With no game on the
// link the line is not queued: it is shown in the console and lost.
void MainWindow::sendLine(const QString& line)
{
    if (line.isEmpty())
        return;
    if (!link.sendLine(line))
        console->appendEditorMessage(tr("Not sent (no game on the link): %1").arg(line));
}

void MainWindow::onBlock(const GameBlock& block)
{
    if (block.name == "consoleoutput")
        onConsoleLine(QString::fromUtf8(block.payload));
    else if (block.name == "treedata")
        showTree(block.payload);
    else if (block.name == "entityproperties")
        showProperties(block.payload);
    else if (block.name == "materiallist")
        materials = BlockNames(block.payload);
    else if (block.name == "entitytypelist")
        showEntityTypes(block.payload);
    else if (block.name == "start")
    {
        gameStarted = true;
        // Done at once rather than at the next tick of the timer, which may be a second away.
        view->keepGameWindows();
        setStatus(tr("The game is running."));
        // Switches and modes go out before the world is loaded, so the load already happens under
        // the settings the window shows.
        sendEditorState();
        loadWorld(options.firstWorld);
    }
    else if (!block.name.startsWith("image "))
        console->appendEditorMessage(tr("The game sent a block the editor does not know: '%1'")
                                         .arg(QString::fromLatin1(block.name.toPercentEncoding(" "))));
}

void MainWindow::onConsoleLine(const QString& line)
{
    console->appendGameLine(line);
    // The view's Delete key logs its key code before it deletes the selection.
    if (line == QLatin1String("211.00"))
        worldChanged = true;
    // Settles the save that saveWorldAs() began. The game's answer is recognised by its console
    // text, so a change of wording in the game would leave pendingSave set and worldChanged
    // untouched.
    if (!pendingSave.isEmpty())
    {
        if (line.contains(QStringLiteral("World '%1' saved.").arg(pendingSave)))
        {
            worldName = pendingSave;
            pendingSave.clear();
            worldChanged = false;
            // The file now holds what was just saved, so later property reports have to be
            // compared with it and not with the file read before.
            rememberWorldFile(worldName);
            QSettings().setValue(QStringLiteral("world/last"), worldName);
            setStatus(tr("World '%1' saved.").arg(worldName));
        }
        else if (line.contains(QStringLiteral("Cannot save world")))
        {
            setStatus(tr("The world was not saved: %1").arg(line));
            pendingSave.clear();
        }
    }
}

void MainWindow::followTypedLine(const QString& line)
{
    // The tool bar shows the modes the game is in, also when a typed line set them.
    const int edit = EditorCommands::editModeSetBy(line);
    if (edit >= 0)
        (edit == 1 ? editAction : playAction)->setChecked(true);
    const int mode = EditorCommands::functionModeSetBy(line);
    if (mode >= 0)
    {
        for (QAction* modeAction : modeGroup->actions())
            modeAction->setChecked(modeAction->data().toInt() == mode);
    }
}

// The editor's switches and modes as the designer left them, for a game that has just started.
void MainWindow::sendEditorState()
{
    for (auto it = switchActions.cbegin(); it != switchActions.cend(); ++it)
    {
        // A new game already has the defaults: with "View_Physics" unchecked nothing is sent, with
        // it checked one line goes out.
        if (it.value()->isChecked() != SwitchDefault(it.key()))
            sendLine(EditorCommands::setSwitch(it.key(), it.value()->isChecked()));
    }
    // The edit mode and the function mode are sent whatever they are, unlike the switches.
    sendLine(EditorCommands::editMode(editAction->isChecked()));
    if (QAction* mode = modeGroup->checkedAction())
        sendLine(EditorCommands::functionMode(static_cast<FunctionMode>(mode->data().toInt())));
    // The link is connected by now, so this sends the class and name for Create as well.
    onCreateParamsChanged();
}

// Asks the game to load a world and makes it the current one without waiting for an answer. A name
// the command builder refuses leaves the window's state as it was. Unsaved changes are not asked
// about here; openWorld() does that first.
void MainWindow::loadWorld(const QString& name)
{
    const QString line = EditorCommands::loadWorld(name);
    if (line.isEmpty())
    {
        console->appendEditorMessage(EditorCommands::worldNameProblem(name));
        return;
    }
    sendLine(line);
    worldName = name;
    worldChanged = false;
    rememberWorldFile(name);
    // With no earlier entries showTree() skips its comparison, so the first tree of the new world
    // is not taken for an edit.
    treeEntries.clear();
    QSettings().setValue(QStringLiteral("world/last"), name);
    setWindowTitle(QStringLiteral("%1 - Zarn Editor").arg(name));
}

// Gives the change tracker the world file's content to compare property reports with. A file that
// cannot be opened, such as that of a world not saved yet, counts as empty.
void MainWindow::rememberWorldFile(const QString& name)
{
    QFile file(WorldFilePath(options.dataFolder, name));
    changes.reset(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void MainWindow::showTree(const QByteArray& payload)
{
    const QVector<TreeEntry> entries = ParseTreeData(payload);
    // Entities made or deleted in the view change a few lines of the tree. Switching the mode or
    // the sub-objects empties it or fills it anew, and a world load replaces most of it: neither
    // changes the world.
    const bool subObjects = switchActions.value(QStringLiteral("View_SubObjects"))->isChecked();
    if (editAction->isChecked() && !treeEntries.isEmpty() && !entries.isEmpty() && subObjects == treeWithSubObjects)
    {
        QSet<QString> before, after;
        for (const TreeEntry& entry : treeEntries)
            before.insert(entry.path);
        for (const TreeEntry& entry : entries)
            after.insert(entry.path);
        // Counts paths found in just one of the two trees, so a renamed entity counts twice. Going
        // from 40 paths to 41 gives 1, and 1 * 4 < 41 marks the world as changed. Exchanging 40
        // paths for 40 others gives 80, and 320 < 40 fails: that is taken for a load.
        const qsizetype differing = (before - after).size() + (after - before).size();
        if (differing > 0 && differing * 4 < qMax(before.size(), after.size()))
            worldChanged = true;
    }
    // Stored on each tree, also when the comparison was skipped, so that only trees listed under
    // the same switch setting are compared.
    treeWithSubObjects = subObjects;
    // An entity deleted in the view leaves the table: the game tells what is selected now.
    if (editAction->isChecked() && !groups.isEmpty() && groups.first().type != QLatin1String("GAMEWORLD"))
    {
        const bool listed = std::any_of(entries.cbegin(), entries.cend(),
                                        [&](const TreeEntry& entry) { return entry.path == groups.first().path; });
        if (!listed)
            sendLine(EditorCommands::sendSelectInfo());
    }
    treeEntries = entries;
    // Remembered from the last property report, because clearing the tree loses its current item.
    const QString selected = groups.isEmpty() ? QString() : groups.first().path;
    QSignalBlocker blocker(tree);
    tree->clear();
    QVector<QTreeWidgetItem*> items;
    for (const TreeEntry& entry : entries)
    {
        // entry.parent is an index into the same list and -1 or less means top level. The parent's
        // item must exist already, so parents have to come before their children in the list.
        QTreeWidgetItem* item = entry.parent >= 0 ? new QTreeWidgetItem(items[entry.parent]) : new QTreeWidgetItem(tree);
        item->setText(0, entry.name);
        item->setData(0, PathRole, entry.path);
        item->setToolTip(0, entry.path);
        items.append(item);
        if (entry.path == selected)
            tree->setCurrentItem(item);
    }
    tree->expandAll();
}

void MainWindow::onTreeClicked(QTreeWidgetItem* item)
{
    // The click does not fill the table itself; that happens when the game reports the selection
    // in an "entityproperties" block.
    if (item != nullptr)
        sendLine(EditorCommands::selectEntity(item->data(0, PathRole).toString()));
}

// Rebuilds the table from the game's report: for each entity a bold header row across both
// columns, then its properties. The first group is the current entity, and showTree() and the tree
// selection below rely on that.
void MainWindow::showProperties(const QByteArray& payload)
{
    const QVector<PropertyGroup> parsed = ParseEntityProperties(payload);
    // Entities with other values than the file or the last report gave them: the view moved or
    // turned them.
    if (changes.take(parsed))
        worldChanged = true;
    groups = parsed;
    // Filling the table emits itemChanged() as an edit does. While this is set onPropertyEdited()
    // ignores it; otherwise each value received would be sent straight back to the game.
    fillingTable = true;
    properties->setRowCount(0);
    for (qsizetype g = 0; g < groups.size(); ++g)
    {
        const PropertyGroup& group = groups[g];
        const int headerRow = properties->rowCount();
        properties->insertRow(headerRow);
        auto* header = new QTableWidgetItem(QStringLiteral("%1 (%2)").arg(group.path, group.type));
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        header->setFlags(Qt::ItemIsEnabled);
        properties->setItem(headerRow, 0, header);
        properties->setSpan(headerRow, 0, 1, 2);
        for (const PropertyRow& row : group.rows)
        {
            const int at = properties->rowCount();
            properties->insertRow(at);
            auto* name = new QTableWidgetItem(row.name);
            name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // Numbers are joined with spaces, so three values 1, 2 and 3 read "1 2 3", and an
            // edited cell goes to setNumbers() in that form.
            auto* value = new QTableWidgetItem(row.isText ? row.text : row.valueTexts.join(QLatin1Char(' ')));
            // The row carries what onPropertyEdited() needs: the property's name, and in the next
            // role whether it is text or numbers.
            value->setData(Qt::UserRole, row.name);
            value->setData(Qt::UserRole + 1, row.isText);
            // Only the current entity's rows are edited: "sep" sets the others along with it.
            if (g == 0)
                value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            else
            {
                value->setFlags(Qt::ItemIsEnabled);
                value->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
                name->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            }
            properties->setItem(at, 0, name);
            properties->setItem(at, 1, value);
        }
    }
    fillingTable = false;
    // The tree shows the current entity.
    QSignalBlocker blocker(tree);
    tree->clearSelection();
    if (!groups.isEmpty())
    {
        // Matched by path, as the items are made anew with each tree and no pointer to them can be
        // kept.
        for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        {
            if ((*it)->data(0, PathRole).toString() == groups.first().path)
                tree->setCurrentItem(*it);
        }
    }
}

void MainWindow::onPropertyEdited(QTableWidgetItem* item)
{
    // Column 0 holds names and headers; only values in column 1 are sent.
    if (fillingTable || item->column() != 1)
        return;
    const QString name = item->data(Qt::UserRole).toString();
    const bool isText = item->data(Qt::UserRole + 1).toBool();
    const QString line = isText ? EditorCommands::setText(name, item->text()) : EditorCommands::setNumbers(name, item->text());
    if (line.isEmpty())
    {
        console->appendEditorMessage(isText ? tr("'%1' cannot hold quotes or line breaks.").arg(name)
                                            : tr("'%1' takes numbers (with '.' for the decimal point).").arg(name));
        // Asks the game for the real values, so that the refused text does not stay in the table.
        sendLine(EditorCommands::sendSelectInfo());
        return;
    }
    sendLine(line);
    // Asked for after the change, so the table shows what the game made of the value rather than
    // what was typed.
    sendLine(EditorCommands::sendSelectInfo());
    worldChanged = true;
}

void MainWindow::showEntityTypes(const QByteArray& payload)
{
    const QString chosen = createClass->currentText();
    // Emptying and refilling the box changes its current text several times; blocked, none of
    // these steps reaches onCreateParamsChanged().
    QSignalBlocker blocker(createClass);
    createClass->clear();
    createClass->addItems(BlockNames(payload));
    // The earlier choice is kept when the new list still has it.
    const int at = createClass->findText(chosen);
    createClass->setCurrentIndex(at >= 0 ? at : 0);
}

void MainWindow::onCreateParamsChanged()
{
    const QString line = EditorCommands::setCreateParams(createClass->currentText(), createName->text());
    if (line.isEmpty())
    {
        console->appendEditorMessage(tr("A create name needs some text and no quotes."));
        return;
    }
    // The input is checked even without a game, but not sent, which spares the console a "Not
    // sent" message. A game that starts later gets the values from sendEditorState().
    if (link.isConnected())
        sendLine(line);
}

bool MainWindow::mayDropChanges(const QString& question)
{
    // The game is what writes the world, so once it is not running there is nothing left to save
    // and no question is asked.
    if (!worldChanged || !game->isRunning())
        return true;
    const auto answer = QMessageBox::question(this, windowTitle(), question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
    {
        saveWorld();
        return true;
    }
    // Cancel, or closing the box, gives false, and the callers then leave everything as it is.
    return answer == QMessageBox::Discard;
}

void MainWindow::openWorld()
{
    const QStringList names = WorldNames(options.dataFolder);
    if (names.isEmpty())
    {
        QMessageBox::information(this, windowTitle(), tr("There is no world in %1.").arg(options.dataFolder));
        return;
    }
    bool chosen = false;
    // indexOf() gives -1 when the current world is not in the folder; qMax turns that into 0, so
    // the first name is preselected. The list is not editable, so the name is one of those found.
    const QString name = QInputDialog::getItem(this, tr("Open world"), tr("World:"), names,
                                               static_cast<int>(qMax<qsizetype>(0, names.indexOf(worldName))), false, &chosen);
    if (!chosen || !mayDropChanges(tr("World '%1' has changed. Save it before opening '%2'?").arg(worldName, name)))
        return;
    loadWorld(name);
}

void MainWindow::saveWorld()
{
    // A window that has not loaded or saved a world yet has no name to save under and asks for
    // one.
    if (worldName.isEmpty())
        saveWorldAsAsked();
    else
        saveWorldAs(worldName);
}

void MainWindow::saveWorldAsAsked()
{
    bool given = false;
    const QString name = QInputDialog::getText(this, tr("Save world as"), tr("Name:"), QLineEdit::Normal, worldName, &given);
    if (!given)
        return;
    const QString problem = EditorCommands::worldNameProblem(name);
    if (!problem.isEmpty())
    {
        QMessageBox::warning(this, windowTitle(), problem);
        return;
    }
    // Saving under the current name does not ask; another name that exists in the data folder
    // does, and any answer but Yes ends the save.
    if (name != worldName && WorldNames(options.dataFolder).contains(name) &&
        QMessageBox::question(this, windowTitle(), tr("World '%1' exists. Replace it? (The game keeps a backup.)").arg(name)) != QMessageBox::Yes)
        return;
    saveWorldAs(name);
}

// True means that the request was made, not that the world is on disk. worldName and worldChanged
// stay as they are until onConsoleLine() sees the game confirm the save.
bool MainWindow::saveWorldAs(const QString& name)
{
    const QString line = EditorCommands::saveWorld(name);
    if (line.isEmpty())
    {
        console->appendEditorMessage(EditorCommands::worldNameProblem(name));
        return false;
    }
    // Set before the line goes out, so that the answer finds the name it is compared with.
    pendingSave = name;
    sendLine(line);
    setWindowTitle(QStringLiteral("%1 - Zarn Editor").arg(name));
    return true;
}

void MainWindow::saveViewPicture()
{
    // Taken before the file dialog opens, so the picture shows the view at the moment of the
    // command.
    const QImage picture = view->grabView();
    if (picture.isNull())
    {
        console->appendEditorMessage(tr("The view cannot be read."));
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, tr("Save view as picture"), worldName + QStringLiteral(".png"),
                                                      tr("PNG pictures (*.png)"));
    if (path.isEmpty())
        return;
    if (!picture.save(path, "PNG"))
        QMessageBox::warning(this, windowTitle(), tr("Cannot write %1.").arg(path));
}

void MainWindow::giveFocusToEditor()
{
    // The game's window takes the keys after a click in the view; a click anywhere else gives
    // them back to the editor.
    Display* display = X11Display();
    // A null windowHandle() means there is no native window yet, and winId() below would force one
    // to be made.
    if (display == nullptr || windowHandle() == nullptr)
        return;
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const ::Window own = static_cast<::Window>(winId());
    // PointerRoot and None are special values rather than windows; in both cases no window holds
    // the focus, and it is left so.
    if (focus != own && focus != PointerRoot && focus != None)
    {
        XSetInputFocus(display, own, RevertToParent, CurrentTime);
        // Xlib buffers requests; without the flush the change of focus could wait until something
        // else is sent.
        XFlush(display);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Qt delivers a press to the native window object as well as to the widget; the widget test
    // passes over the first. The event is not consumed, so the click still does its normal work.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isActiveWindow())
        giveFocusToEditor();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!mayDropChanges(tr("World '%1' has changed. Save it before closing?").arg(worldName)))
    {
        event->ignore();
        return;
    }
    // Set before the wait, because onGameEnded() can run during it and reads this flag.
    closing = true;
    QSettings settings;
    // The layout is stored before the wait, which can take more than 10 seconds.
    settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    settings.setValue(QStringLiteral("window/state"), saveState());
    if (game->isRunning())
    {
        setStatus(tr("Waiting for the game to end..."));
        // A game that is not on the link cannot be asked to quit; it is just given the time and
        // then killed.
        if (link.isConnected())
            sendLine(EditorCommands::quit());
        // The event loop runs inside this call, so console lines and the game's end are still
        // handled while the window waits.
        if (!game->waitForEnd(QuitWaitMs))
            console->appendEditorMessage(tr("The game did not end in time and was ended."));
    }
    event->accept();
}
