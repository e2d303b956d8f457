// Takes the game's blocks out of the bytes the editor link delivers, in whatever pieces they arrive.
// Each frame is a 32-bit little-endian byte count and that many bytes: the 64-byte name field (the
// name, a zero byte, padding) and the payload. The reader owns no socket, so its rules are tested
// on bytes alone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

struct GameBlock
{
    QByteArray name;
    QByteArray payload;
};

class GameBlockReader
{
public:
    enum class Result
    {
        Ok,      // every whole frame was taken; the bytes of an incomplete one are kept
        Damaged  // a frame length that no block can have: the link cannot be followed any further
    };

    // Forgets the kept bytes (a new connection starts).
    void reset();
    // Appends the bytes and appends every whole block to blocks. After Damaged, problem() says why
    // and the reader takes nothing more until it is reset.
    Result take(const char* bytes, qsizetype size, QVector<GameBlock>& blocks);

    QString problem() const { return lastProblem; }

private:
    QByteArray incoming;
    bool damaged = false;
    QString lastProblem;
};
