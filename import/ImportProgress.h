// What a long import action reports while it runs, and how it learns that the
// user wants it to stop. The window implements it (bars, labels, event pump);
// the logic only calls it. A walk over n items moves a bar by 100 / n from a
// start value and writes the value only while it is at most 100.
#pragma once

#include <QString>

#include <stdexcept>

namespace tv::import {

class ImportProgress {
public:
    virtual ~ImportProgress() = default;
    // Bar 1 or 2, range 0 to 100.
    virtual void setBar(int bar, float value) { (void)bar; (void)value; }
    virtual void showBar2(bool on) { (void)on; }
    // The row being worked on ("Účet -" label); empty hides it.
    virtual void setCaption(const QString &text) { (void)text; }
    // The count box of the import window.
    virtual void setCount(qint64 count) { (void)count; }
    // The modification time of the chunk file being read.
    virtual void setChunkTime(const QString &text) { (void)text; }
    // What the action waits for, shown at once; empty: the window's own
    // text again.
    virtual void setStatus(const QString &text) { (void)text; }
    // Called between steps; may let window events run. True when the user
    // asked to stop.
    virtual bool stopRequested() { return false; }
};

// Thrown by a walk when stopRequested() said yes; nothing is to be kept.
class ImportCancelled : public std::runtime_error {
public:
    ImportCancelled() : std::runtime_error("import cancelled") {}
};

// A bar walk by the progress rule: step 100 / n, the running value starts at
// `start`, each step() adds the step and writes the value while it is at most
// 100; finish() sets the bar to 0. Every step also checks for a stop.
class ProgressWalk {
public:
    ProgressWalk(ImportProgress &progress, int bar, qint64 n, double start);
    void step();
    // Moves on n steps without showing them.
    void skip(qint64 n);
    void finish();

private:
    ImportProgress &progress_;
    int bar_;
    double step_ = 0;
    double value_ = 0;
};

// Throws ImportCancelled when the user asked to stop.
void checkStop(ImportProgress &progress);

} // namespace tv::import
