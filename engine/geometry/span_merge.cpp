/*
 * Combines two lists of ray intervals into their union, intersection or difference, and finds the
 * nearest interval end ahead of a ray. The merges walk both inputs from front to back, so each
 * must be ascending with its intervals apart, and their results come out ascending too. One set of
 * templates serves both heap lists and scratch runs through a common array view.
 */
#include "engine/geometry/span_merge.h"

namespace {
// The merges read p and q as arrays and hand each result interval to out
// (a SPANLIST or a run in scratch memory).
struct Spans {
  // Borrowed: the list or run must outlive the view and not grow meanwhile.
  const SPAN* data;
  int count;
  const SPAN& operator[](int i) const { return data[i]; }
  const SPAN* begin() const { return data; }
  const SPAN* end() const { return data + count; }
};
Spans Of(const SPANLIST& l) { return {l.Data(), l.Count()}; }
Spans Of(const SpanRun& r) { return {r.data, r.count}; }

// Taken off both ends of p's intervals because Overlaps counts touching: [0, 2] and [2, 5] then
// have no intersection, and their difference leaves the first whole but for this margin.
constexpr double kShrink = 0.000001;

// On equal distances m keeps its own end, with its object, normal and part.
void Extend(SPAN& m, const SPAN& x) {
  if (x.tIn < m.tIn) m.TakeEntryOf(x);
  if (x.tOut > m.tOut) m.TakeExitOf(x);
}

// b's exit becomes a's entry.
void EnterAtExitOf(SPAN& a, const SPAN& b) {
  a.tIn = b.tOut;
  a.objIn = b.objOut;
  a.pIn = b.pOut;
  a.nIn = b.nOut;
  a.partIn = b.partOut;
}

// b's entry becomes a's exit.
void LeaveAtEntryOf(SPAN& a, const SPAN& b) {
  a.tOut = b.tIn;
  a.objOut = b.objIn;
  a.pOut = b.pIn;
  a.nOut = b.nIn;
  a.partOut = b.partIn;
}

// Grows m while the next interval of either list overlaps it. With p = [0, 2], [5, 6] and q = [1,
// 5.5], m goes from [0, 5.5] to [0, 6], one interval.
template <class Out>
void Union(Spans p, Spans q, Out& out) {
  const int np = p.count, nq = q.count;
  int i = 0, j = 0;
  bool held = false;
  SPAN m;
  while (i < np || j < nq) {
    if (held) {
      if (i < np && p[i].Overlaps(m)) {
        Extend(m, p[i++]);
      } else if (j < nq && q[j].Overlaps(m)) {
        Extend(m, q[j++]);
      } else {
        // Both lists ascend, so if neither next interval reaches m, no later one can.
        out.Add(m);
        held = false;
      }
    } else if (i < np && j < nq) {
      if (p[i].Overlaps(q[j])) {
        m = p[i++];
        Extend(m, q[j++]);
        held = true;
      } else if (p[i].tIn < q[j].tIn) {
        out.Add(p[i++]);
      } else {
        out.Add(q[j++]);
      }
    } else if (i < np) {
      out.Add(p[i++]);
    } else {
      out.Add(q[j++]);
    }
  }
  // The inputs can run out while m is still waiting.
  if (held) out.Add(m);
}

// p = [0, 10] with q = [2, 3], [5, 12] gives [2, 3] and [5, 9.999999].
template <class Out>
void Intersection(Spans p, Spans q, Out& out) {
  const int np = p.count, nq = q.count;
  int i = 0, j = 0;
  SPAN a;
  int shrunk = -1;  // the index of p held in a
  while (i < np && j < nq) {
    if (shrunk != i) {
      a = p[i];
      a.tIn += kShrink;
      a.tOut -= kShrink;
      shrunk = i;
    }
    const SPAN& b = q[j];
    if (a.Overlaps(b)) {
      SPAN c = a;
      if (b.tIn > a.tIn) c.TakeEntryOf(b);
      if (b.tOut < a.tOut) c.TakeExitOf(b);
      out.Add(c);
      // Drop whichever ends first; the other may still meet the next interval.
      if (a.tOut < b.tOut)
        ++i;
      else
        ++j;
    } else if (a.tIn < b.tIn) {
      ++i;
    } else {
      ++j;
    }
  }
}

// Cuts each q interval out of a copy of p's. [0, 10] less [2, 3] and [5, 12] sends out [0.000001,
// 2], goes on with [3, 9.999999] and ends as [3, 5].
template <class Out>
void Difference(Spans p, Spans q, Out& out) {
  for (const SPAN& source : p) {
    SPAN a = source;
    a.tIn += kShrink;
    a.tOut -= kShrink;
    bool gone = false;
    for (const SPAN& b : q) {
      if (!a.Overlaps(b)) continue;
      // Equal ends count as covered by b, so no piece of zero length is left over.
      const bool startsFirst = a.tIn < b.tIn;
      const bool endsInside = !(a.tOut > b.tOut);
      if (!startsFirst && !endsInside) {
        EnterAtExitOf(a, b);
      } else if (!startsFirst) {
        gone = true;
        break;
      } else if (!endsInside) {
        // The front piece goes out at once, which keeps the result ascending.
        SPAN front = a;
        LeaveAtEntryOf(front, b);
        out.Add(front);
        EnterAtExitOf(a, b);
      } else {
        LeaveAtEntryOf(a, b);
      }
    }
    if (!gone) out.Add(a);
  }
}

// Looks strictly between kMinHitDistance and limit, in any order of the list. A ray starting
// inside has a negative entry, so [-200000, 4] answers with its exit at 4. When nothing is found,
// end stays untouched.
bool NearestEnd(Spans list, double limit, SpanEnd& end) {
  bool found = false;
  double best = limit;
  for (const SPAN& s : list) {
    if (s.tIn > kMinHitDistance && s.tIn < best) {
      best = s.tIn;
      end = {s.tIn, s.objIn, s.pIn, s.nIn, s.partIn};
      found = true;
    }
    if (s.tOut > kMinHitDistance && s.tOut < best) {
      best = s.tOut;
      end = {s.tOut, s.objOut, s.pOut, s.nOut, s.partOut};
      found = true;
    }
  }
  return found;
}

// Union and intersection give at most one interval per input interval; a
// difference that splits more grows its run.
template <void (*Merge)(Spans, Spans, SPANLIST&)>
SPANLIST IntoList(const SPANLIST& p, const SPANLIST& q) {
  // A list apart from both inputs, so its growth cannot move the intervals being read.
  SPANLIST out;
  Merge(Of(p), Of(q), out);
  return out;
}
template <void (*Merge)(Spans, Spans, SpanRunBuilder&)>
SpanRun IntoRun(const SpanRun& p, const SpanRun& q) {
  SpanRunBuilder out(p.count + q.count);
  Merge(Of(p), Of(q), out);
  return out.Run();
}
}  // namespace

SPANLIST UnionOfSpans(const SPANLIST& p, const SPANLIST& q) { return IntoList<Union>(p, q); }
SPANLIST IntersectionOfSpans(const SPANLIST& p, const SPANLIST& q) { return IntoList<Intersection>(p, q); }
// The order of operands matters: q is taken away from p.
SPANLIST DifferenceOfSpans(const SPANLIST& p, const SPANLIST& q) { return IntoList<Difference>(p, q); }
SpanRun UnionOfSpans(const SpanRun& p, const SpanRun& q) { return IntoRun<Union>(p, q); }
SpanRun IntersectionOfSpans(const SpanRun& p, const SpanRun& q) { return IntoRun<Intersection>(p, q); }
SpanRun DifferenceOfSpans(const SpanRun& p, const SpanRun& q) { return IntoRun<Difference>(p, q); }
bool NearestSpanEnd(const SPANLIST& list, double limit, SpanEnd& end) { return NearestEnd(Of(list), limit, end); }
bool NearestSpanEnd(const SpanRun& list, double limit, SpanEnd& end) { return NearestEnd(Of(list), limit, end); }
