/*
 * Stands in for a graphics device without drawing: calls are checked, written down with their
 * arguments and result, and kept for reading back as records or text. The typical path is that
 * Call() starts a record whose result is Ok, the method fills it in and sets a failure if a rule
 * is broken, and Record() stores it and returns the result. Enough state is simulated to answer
 * later calls: texture bindings, render target, the drawing bracket, vertex stride and device
 * loss. The mutex covers the recorded lists and the label map, not that simulated state.
 */
#include "platform/gfx/RecordingDevice.h"

#include "platform/gfx/GfxRules.h"
#include "platform/gfx/GfxTexture.h"
#include "platform/gfx/RecordingSystem.h"
#include "platform/gfx/RecordingTexture.h"

#include <cstring>

namespace platform {

cRecordingDevice::cRecordingDevice(cRecordingSystem* system, const cGfxPresentParams& params)
    : m_system(system),
      m_params(params),
      m_backBuffer(new cRecordingSurface("BackBuffer")),
      m_registry(std::make_shared<cGfxTextureRegistry>())
{
    m_system->AddRef();
    // The back buffer has two holders from the start, m_backBuffer and m_renderTarget, and the
    // destructor releases both.
    m_backBuffer->AddRef();
    m_renderTarget = m_backBuffer;
}

cRecordingDevice::~cRecordingDevice()
{
    ReleaseBindings();
    m_renderTarget->Release();
    m_backBuffer->Release();
    // The system must be told before the device gives up its reference, because that reference may
    // be the last one keeping the system alive.
    m_system->Forget(this);
    m_system->Release();
}

// Each slot is set to null after its release, so running this again, as the destructor does after
// a Reset, releases nothing twice.
void cRecordingDevice::ReleaseBindings()
{
    for (cGfxTexture*& texture : m_textures) {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
}

// Returns a copy made under the lock, so the caller can walk it while further calls are being
// recorded.
std::vector<cRecordedCall> cRecordingDevice::GetCalls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<std::string> cRecordingDevice::GetCallTexts() const
{
    std::vector<std::string> texts;
    // GetCalls has let go of the lock by the time the loop body runs, so building the texts does
    // not hold up recording.
    for (const cRecordedCall& call : GetCalls())
        texts.push_back(call.Text());
    return texts;
}

// Empties the three recorded lists only. Object labels and the texture counter carry on, so a
// label seen before the clear still means the same object after it.
void cRecordingDevice::ClearCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
    m_keptOfDraws.clear();
    m_forgottenKeys.clear();
}

// Starts a record with the first three integer arguments. The remaining ones stay 0 and the result
// stays Ok until the calling method sets them.
cRecordedCall cRecordingDevice::Call(eGfxCall call, uint32_t a0, uint32_t a1, uint32_t a2) const
{
    cRecordedCall record;
    record.call = call;
    record.args[0] = a0;
    record.args[1] = a1;
    record.args[2] = a2;
    return record;
}

int32_t cRecordingDevice::Record(cRecordedCall call)
{
    const int32_t result = call.result;
    // With recording switched off the result is still returned, so the device answers its callers
    // in the same way.
    if (!m_keepingCalls.load())
        return result;
    // The mutex is not recursive, so a method must not hold it when it calls Record.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
    return result;
}

// Surfaces and textures by their own label, other objects as "Object1", "Object2", ... in the order first
// seen.
std::string cRecordingDevice::Label(const cGfxObject* object)
{
    if (!object)
        return "null";
    if (const cRecordingSurface* surface = dynamic_cast<const cRecordingSurface*>(object))
        return surface->GetLabel();
    if (const cRecordingTexture* texture = dynamic_cast<const cRecordingTexture*>(object))
        return texture->GetLabel();
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_labels.find(object);
    // The number comes from the map's size before the insertion: the first unknown object becomes
    // "Object1", the next "Object2". Surfaces and textures returned earlier and use up no numbers.
    if (found == m_labels.end())
        found = m_labels.emplace(object, "Object" + std::to_string(m_labels.size() + 1)).first;
    return found->second;
}

int32_t cRecordingDevice::TestDevice()
{
    cRecordedCall call = Call(eGfxCall::TestDevice);
    call.result = m_loss.Check();
    return Record(call);
}

int32_t cRecordingDevice::Reset(cGfxPresentParams* params)
{
    cRecordedCall call = Call(eGfxCall::Reset);
    if (!params) {
        call.result = GfxResult::InvalidCall;
        return Record(call);
    }
    call.params = *params;
    cGfxPresentParams chosen;
    call.result = m_system->Choose(*params, &chosen);
    // The loss state is asked for its reset result only once the parameters are accepted, so a
    // Reset refused for its parameters leaves that state alone.
    if (call.result == GfxResult::Ok)
        call.result = m_loss.TakeResetResult();
    if (call.result == GfxResult::Ok) {
        // As on the GL device: bindings go, the back buffer becomes the target again, and the default pool
        // loses its contents.
        ReleaseBindings();
        m_registry->ForEach([](cGfxMemoryTexture* texture) {
            if (texture->GetDesc().pool == MemoryPool::Default)
                texture->LoseContents();
        });
        // The new reference is taken before the old one is dropped, which also holds when the back
        // buffer already is the target.
        m_backBuffer->AddRef();
        m_renderTarget->Release();
        m_renderTarget = m_backBuffer;
        // An open drawing bracket does not outlive a reset, so the next BeginDrawing succeeds.
        // With the stride at 0, DrawIndexed has no valid layout until SetVertexFormat is called
        // again.
        m_drawing = false;
        m_vertexStride = 0;
        m_params = chosen;
        *params = chosen;
        // Until here the record held the parameters as asked; on success both it and the caller's
        // structure get the chosen ones.
        call.params = chosen;
    }
    return Record(call);
}

int32_t cRecordingDevice::Present()
{
    cRecordedCall call = Call(eGfxCall::Present);
    call.result = m_loss.IsLost() ? GfxResult::DeviceLost : GfxResult::Ok;
    return Record(call);
}

// A nested call fails but leaves the bracket open, and one EndDrawing closes it: Begin, Begin,
// End, End return Ok, InvalidCall, Ok, InvalidCall.
int32_t cRecordingDevice::BeginDrawing()
{
    cRecordedCall call = Call(eGfxCall::BeginDrawing);
    call.result = m_drawing ? GfxResult::InvalidCall : GfxResult::Ok;
    m_drawing = true;
    return Record(call);
}

int32_t cRecordingDevice::EndDrawing()
{
    cRecordedCall call = Call(eGfxCall::EndDrawing);
    call.result = m_drawing ? GfxResult::Ok : GfxResult::InvalidCall;
    m_drawing = false;
    return Record(call);
}

int32_t cRecordingDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    cRecordedCall call = Call(eGfxCall::Clear, flags, color, stencil);
    call.z = z;
    // Asking for a depth clear fails when the device was set up without a depth buffer, even if
    // the target is to be cleared too.
    if ((flags & ClearFlag::ZBuffer) && !m_params.hasDepthBuffer)
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::SetState(uint32_t state, uint32_t value)
{
    cRecordedCall call = Call(eGfxCall::SetState, state, value);
    // State numbers 0 to 255 are accepted, named or not, and the value is not checked.
    if (state >= 256)
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::SetFilter(uint32_t stage, uint32_t kind, uint32_t value)
{
    cRecordedCall call = Call(eGfxCall::SetFilter, stage, kind, value);
    if (!IsOfferedFilter(stage, kind, value))
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::SetStageState(uint32_t stage, uint32_t state, uint32_t value)
{
    cRecordedCall call = Call(eGfxCall::SetStageState, stage, state, value);
    if (!IsOfferedStageState(stage, state, value))
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::SetMatrix(uint32_t kind, const float matrix[16])
{
    cRecordedCall call = Call(eGfxCall::SetMatrix, kind);
    // The matrix is copied even if its kind is refused below, so the record shows what was passed;
    // a null matrix leaves 16 zeros.
    if (matrix)
        std::memcpy(call.matrix, matrix, sizeof(call.matrix));
    if (!matrix || !IsOfferedMatrix(kind))
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::SetMaterial(const cGfxMaterial* material)
{
    cRecordedCall call = Call(eGfxCall::SetMaterial);
    if (material)
        call.material = *material;
    else
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::SetLight(uint32_t index, const cGfxLight* light)
{
    cRecordedCall call = Call(eGfxCall::SetLight, index);
    if (light)
        call.light = *light;
    // CheckLight is also given a null light and decides the result for it; the copy above needs
    // its own test because it reads through the pointer.
    call.result = CheckLight(index, light);
    return Record(call);
}

int32_t cRecordingDevice::EnableLight(uint32_t index, bool enable)
{
    cRecordedCall call = Call(eGfxCall::EnableLight, index, enable ? 1 : 0);
    if (index >= kLightCount)
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::BindTexture(uint32_t stage, cGfxTexture* texture)
{
    cRecordedCall call = Call(eGfxCall::BindTexture, stage);
    call.object = Label(texture);
    // The stage must be checked before m_textures is indexed. A null texture is valid and unbinds
    // the stage, while one belonging to another device is refused.
    if (stage >= kStageCount || (texture && !OwnTexture(texture))) {
        call.result = GfxResult::InvalidCall;
        return Record(call);
    }
    // The new texture is referenced before the old one is released: if the same texture is bound
    // again and the binding is its last holder, the other order would destroy it.
    if (texture)
        texture->AddRef();
    if (m_textures[stage])
        m_textures[stage]->Release();
    m_textures[stage] = texture;
    return Record(call);
}

int32_t cRecordingDevice::SetScissor(const cGfxRect* rect)
{
    cRecordedCall call = Call(eGfxCall::SetScissor);
    if (rect)
        call.rect = *rect;
    // An empty rectangle is accepted: left 10 and right 10 pass, left 10 and right 5 do not.
    if (!rect || rect->right < rect->left || rect->bottom < rect->top)
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::SetVertexFormat(uint32_t vertexFormat)
{
    cRecordedCall call = Call(eGfxCall::SetVertexFormat, vertexFormat);
    const cVertexLayout layout = VertexLayoutOf(vertexFormat);
    // A refused format also drops the one set before it, since the stride becomes 0 in that case.
    // Format 0 clears the stride too but counts as a success.
    m_vertexStride = layout.valid ? uint32_t(layout.stride) : 0;
    if (!layout.valid && vertexFormat != 0)
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::DrawIndexed(uint32_t primitiveKind, uint32_t minVertexIndex, uint32_t vertexCount,
                                      uint32_t primitiveCount, const void* indexData, uint32_t indexFormat,
                                      const void* vertexData, uint32_t vertexStride, const cGfxKeptArrays* kept)
{
    cRecordedCall call = Call(eGfxCall::DrawIndexed, primitiveKind, minVertexIndex, vertexCount);
    call.args[3] = primitiveCount;
    call.args[4] = indexFormat;
    call.args[5] = vertexStride;
    // Only the stride was kept by SetVertexFormat, so the layout for the check is rebuilt from it,
    // with a stride of 0 meaning none is set.
    cVertexLayout layout;
    layout.valid = m_vertexStride != 0;
    layout.stride = int(m_vertexStride);
    call.result = CheckDraw(layout, primitiveKind, vertexCount, indexData, indexFormat, vertexData, vertexStride);
    // Leaves before the vertex and index bytes are copied, since nothing would keep them.
    if (!m_keepingCalls.load())
        return call.result;
    // The data pointers are read only after the draw passed its check. With first vertex 4, four
    // vertices and a stride of 24, bytes 96 to 191 are copied; two triangles with 16-bit indices
    // add 12 index bytes. The indices are stored as given, not shifted to the start of the copied
    // range.
    if (call.result == GfxResult::Ok) {
        const unsigned char* vertices =
            static_cast<const unsigned char*>(vertexData) + size_t(minVertexIndex) * vertexStride;
        call.vertices.assign(vertices, vertices + size_t(vertexCount) * vertexStride);
        const unsigned char* indices = static_cast<const unsigned char*>(indexData);
        call.indices.assign(indices,
                            indices + size_t(IndexCountOf(primitiveKind, primitiveCount)) * IndexSizeOf(indexFormat));
    }
    {
        // Refused draws and draws without kept arrays add an entry too, so for draws made in turn
        // the positions here match those of the DrawIndexed records. The scope ends before Record,
        // which locks the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_keptOfDraws.push_back(kept ? *kept : cGfxKeptArrays());
    }
    return Record(call);
}

std::vector<cGfxKeptArrays> cRecordingDevice::GetKeptArraysOfDraws() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_keptOfDraws;
}

// Forgotten keys go to a list of their own and make no cRecordedCall, so they do not appear among
// the call texts.
void cRecordingDevice::ForgetKeptArray(uint64_t key)
{
    if (!m_keepingCalls.load())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_forgottenKeys.push_back(key);
}

std::vector<uint64_t> cRecordingDevice::GetForgottenKeys() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_forgottenKeys;
}

int32_t cRecordingDevice::GetTarget(cGfxSurface** surface)
{
    cRecordedCall call = Call(eGfxCall::GetTarget);
    if (!surface) {
        call.result = GfxResult::InvalidCall;
        return Record(call);
    }
    // The caller gets a reference of its own and must release it; GetBackBuffer does the same.
    m_renderTarget->AddRef();
    *surface = m_renderTarget;
    call.object = Label(m_renderTarget);
    return Record(call);
}

int32_t cRecordingDevice::GetBackBuffer(cGfxSurface** surface)
{
    cRecordedCall call = Call(eGfxCall::GetBackBuffer);
    if (!surface) {
        call.result = GfxResult::InvalidCall;
        return Record(call);
    }
    m_backBuffer->AddRef();
    *surface = m_backBuffer;
    call.object = Label(m_backBuffer);
    return Record(call);
}

int32_t cRecordingDevice::SetTarget(cGfxSurface* surface)
{
    cRecordedCall call = Call(eGfxCall::SetTarget);
    call.object = Label(surface);
    cRecordingSurface* target = OwnSurface(surface);
    // A null or foreign surface comes back from OwnSurface as null. An own surface without a
    // texture can only be the back buffer, which is always allowed; a texture's surface must
    // belong to a render target.
    if (!target || (target->GetTexture() && !target->GetTexture()->IsRenderTarget())) {
        call.result = GfxResult::InvalidCall;
        return Record(call);
    }
    // Referencing first keeps the surface alive when the current target is set again.
    surface->AddRef();
    m_renderTarget->Release();
    m_renderTarget = surface;
    return Record(call);
}

cRecordingTexture* cRecordingDevice::OwnTexture(cGfxObject* object) const
{
    cRecordingTexture* texture = dynamic_cast<cRecordingTexture*>(object);
    // Each device makes its own registry, so belonging to this one tells the device's textures
    // from another's. A null object or one of another class fails the cast and gives null.
    return texture && texture->BelongsTo(m_registry.get()) ? texture : nullptr;
}

// The back buffer, or a level of one of this device's textures.
cRecordingSurface* cRecordingDevice::OwnSurface(cGfxSurface* surface) const
{
    cRecordingSurface* own = dynamic_cast<cRecordingSurface*>(surface);
    if (!own || own == m_backBuffer)
        return own;
    return own->GetTexture() && own->GetTexture()->BelongsTo(m_registry.get()) ? own : nullptr;
}

int32_t cRecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                        uint32_t format, uint32_t pool, cGfxTexture** texture)
{
    cRecordedCall call = Call(eGfxCall::CreateTexture, width, height, levels);
    call.args[3] = usage;
    call.args[4] = format;
    call.args[5] = pool;
    call.result = texture ? CheckTexture(width, height, levels, usage, format, pool, m_system->GetMaxTextureSize())
                          : GfxResult::InvalidCall;
    // The output is cleared whatever the check said, so a failed call leaves the caller with null
    // rather than an old pointer.
    if (texture)
        *texture = nullptr;
    if (call.result == GfxResult::Ok) {
        cGfxTextureDesc desc;
        desc.width = width;
        desc.height = height;
        desc.usage = usage;
        desc.format = format;
        desc.pool = pool;
        // The counter rises only for textures really made, so a refused call leaves no gap in the
        // labels.
        const std::string label = "Texture" + std::to_string(++m_texturesMade);
        cRecordingTexture* made = new cRecordingTexture(desc, m_registry, label);
        made->JoinRegistry();
        *texture = made;
        call.object = label;
    }
    return Record(call);
}

int32_t cRecordingDevice::CopySurface(cGfxSurface* source, cGfxSurface* destination, uint32_t filter)
{
    cRecordedCall call = Call(eGfxCall::CopySurface, filter);
    call.object = Label(source);
    call.destination = Label(destination);
    cRecordingSurface* from = OwnSurface(source);
    cRecordingSurface* to = OwnSurface(destination);
    // GetTexture() needs no null test here, because OwnSurface returns a surface other than the
    // back buffer only if it has a texture. As a destination the back buffer is refused. The copy
    // is only recorded; no texels move.
    const bool fromTarget = from && (from == m_backBuffer || from->GetTexture()->IsRenderTarget());
    const bool toTarget = to && to->GetTexture() && to->GetTexture()->IsRenderTarget();
    if (!fromTarget || !toTarget || from == to || filter > TextureFilter::Linear)
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

int32_t cRecordingDevice::ReadTarget(cGfxSurface* target, cGfxSurface* destination)
{
    cRecordedCall call = Call(eGfxCall::ReadTarget);
    call.object = Label(target);
    call.destination = Label(destination);
    cRecordingSurface* from = OwnSurface(target);
    cRecordingSurface* to = OwnSurface(destination);
    cRecordingTexture* source = from ? from->GetTexture() : nullptr;
    cRecordingTexture* copy = to ? to->GetTexture() : nullptr;
    const bool fromTarget = from && (from == m_backBuffer || source->IsRenderTarget());
    // The back buffer has no texture to ask, so its size and format come from the present
    // parameters. They are also used when the source is invalid, which the next test refuses
    // anyway.
    const uint32_t width = source ? source->GetDesc().width : m_params.backBufferWidth;
    const uint32_t height = source ? source->GetDesc().height : m_params.backBufferHeight;
    const uint32_t format = source ? source->GetDesc().format : m_params.backBufferFormat;
    if (!fromTarget || !copy || !copy->IsInSystemMemory() || copy->GetDesc().width != width ||
        copy->GetDesc().height != height || copy->GetDesc().format != format) {
        call.result = GfxResult::InvalidCall;
        return Record(call);
    }
    // Loss is looked at after the arguments, so a wrong call gives InvalidCall even on a lost
    // device.
    if (m_loss.IsLost()) {
        call.result = GfxResult::DeviceLost;
        return Record(call);
    }
    // The back buffer holds no picture: only a render target's bytes are copied (a locked destination is
    // refused either way).
    bool written = false;
    if (source) {
        source->ReadCopy([&](const unsigned char* bytes) {
            written = copy->WriteCopy([&](unsigned char* into) {
                // One copy covers the whole level, because the sizes and formats were found equal
                // above. The flag stays false if either callback is not run or the write is
                // refused, and the call then fails.
                std::memcpy(into, bytes, size_t(copy->GetPitch()) * height);
            });
        });
    } else {
        written = copy->WriteCopy([](unsigned char*) {});
    }
    if (!written)
        call.result = GfxResult::InvalidCall;
    return Record(call);
}

}  // namespace platform
