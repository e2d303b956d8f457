/*
 * Cuts a byte stream into named blocks. Bytes short of a whole frame stay in incoming between
 * calls of take, so a frame may arrive split anywhere, even inside its header. A length out of
 * range stops the reader until reset, as the next frame's start is then unknown.
 */
#include "link/GameBlockReader.h"

#include "platform/editorlink/EditorProtocol.h"

#include <cstring>

void GameBlockReader::reset()
{
    incoming.clear();
    damaged = false;
    lastProblem.clear();
}

GameBlockReader::Result GameBlockReader::take(const char* bytes, qsizetype size, QVector<GameBlock>& blocks)
{
    if (damaged)
        return Result::Damaged;
    incoming.append(bytes, size);
    qsizetype at = 0;
    while (incoming.size() - at >= platform::kEditorFrameHeaderBytes)
    {
        const std::uint32_t length =
            platform::GetFrameLength(reinterpret_cast<const unsigned char*>(incoming.constData() + at));
        // The lower bound keeps the payload size below from going negative; a length of just the
        // name field gives an empty payload.
        if (length < static_cast<std::uint32_t>(platform::kEditorNameFieldBytes) ||
            length > static_cast<std::uint32_t>(platform::kEditorMaxBlockBytes))
        {
            damaged = true;
            lastProblem = QStringLiteral("The game sent a damaged frame (a length of %1 bytes).").arg(length);
            incoming.clear();
            return Result::Damaged;
        }
        if (incoming.size() - at < platform::kEditorFrameHeaderBytes + static_cast<qsizetype>(length))
            break;
        const char* field = incoming.constData() + at + platform::kEditorFrameHeaderBytes;
        GameBlock block;
        // strnlen stops at kEditorMaxNameLength when no zero byte ends the name.
        block.name = QByteArray(field, static_cast<qsizetype>(strnlen(field, platform::kEditorMaxNameLength)));
        block.payload = QByteArray(field + platform::kEditorNameFieldBytes,
                                   static_cast<qsizetype>(length) - platform::kEditorNameFieldBytes);
        blocks.append(block);
        at += platform::kEditorFrameHeaderBytes + static_cast<qsizetype>(length);
    }
    incoming.remove(0, at);
    return Result::Ok;
}
