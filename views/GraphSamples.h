#pragma once
// GraphSamples: what a graph view holds, as a plain value with no widget and no picture: the
// sample storage with its append-and-restart rule, sampleCount, and the cursor (cursorShown,
// cursorPoint in client pixels). Two counters tell a painter what changed since it last looked:
// the generation (restarts and clears: the picture starts again) and the version (every change
// of samples or cursor).
//
// Choices where the behaviour is open:
// - A batch of more than 4096 entries keeps its first 4096 (the storage's size); a batch with
//   a null array is ignored like a count of 0. A batch of 1000 to 4096 (the window passes at
//   most ten) is stored whole after the restart, as the rule says: its samples from index 1000
//   on fall on the plot's right border or beyond it (clipped at the picture's edge).

#include <QPoint>

namespace talvex::views {

class GraphSamples {
  public:
    virtual ~GraphSamples();

    int SampleCount() const { return sampleCount; }
    bool CursorShown() const { return cursorShown; }
    QPoint CursorPoint() const { return cursorPoint; }

    /// Empties the storage (zero-filled); the cursor stays as it is.
    void Clear();
    /// Switches the cursor on at point or off (keeping the last point).
    void SetCursor(bool shown, QPoint point);
    /// A double-click at point: the cursor switched over, and moved there when now on.
    void ToggleCursor(QPoint point);
    /// The pointer at point: moves the cursor there while it is on.
    void FollowPointer(QPoint point);

    /// Counts restarts and clears.
    unsigned Generation() const { return m_generation; }
    /// Counts every change of the samples or the cursor.
    unsigned Version() const { return m_version; }

    /// Runs what painting does to the stored samples first .. last (in increasing order),
    /// before any of them is drawn; entries already through it stay as they are.
    virtual void PrepareSamples(int first, int last);

  protected:
    /// Applies the restart rule for a batch; the number of entries to copy from *first on, or
    /// 0 when the batch is ignored. Call CommitBatch with that number after copying them.
    int BeginBatch(int count, int* first);
    void CommitBatch(int copied);

    /// Zeroes the first `used` entries of every series. The rest are zero already: samples are
    /// only ever appended behind the last, and a restart or clear zeroes those in use.
    virtual void ZeroStorage(int used) = 0;

  private:
    int sampleCount = 0;
    bool cursorShown = false;
    QPoint cursorPoint;
    unsigned m_generation = 0;
    unsigned m_version = 0;
};

}  // namespace talvex::views
