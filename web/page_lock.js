// One tab saves the progress. The browser's lock decides where it has one (a
// secure page); elsewhere (plain HTTP on a LAN address) a lease in localStorage
// does: the holder renews it, gives it up when the page goes, and checks it is
// still its own before each save, so a tab that lost it (hidden so long that its
// renewals stopped) stops saving rather than write over the newer tab. A tab
// without the lock plays, saves nothing and says so.
(function () {
  'use strict';
  var page = Module.lanesplitPage = Module.lanesplitPage || {};
  var leaseKey = 'lanesplit-progress-lease';
  var leaseMs = 10000, renewMs = 2000, settleMs = 150;
  var id = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var mode = 'none';  // 'locks', 'lease', 'unlocked' (no storage to agree through), 'none' (another tab saves)

  function readLease() {
    try {
      var lease = JSON.parse(localStorage.getItem(leaseKey) || 'null');
      return lease && typeof lease.id === 'string' && typeof lease.until === 'number' ? lease : null;
    } catch (e) {
      return null;
    }
  }
  function writeLease() {
    localStorage.setItem(leaseKey, JSON.stringify({ id: id, until: Date.now() + leaseMs }));
  }
  function leaseFree(lease) { return !lease || lease.id === id || lease.until < Date.now(); }

  // Whether this tab may save now.
  page.holdsSaveLock = function () {
    if (mode === 'locks' || mode === 'unlocked') return true;
    if (mode !== 'lease') return false;
    var lease = readLease();
    return !!lease && lease.id === id;
  };

  function takeLease(done) {
    var lease;
    try {
      lease = readLease();
      if (!leaseFree(lease)) { done(false); return; }
      writeLease();
    } catch (e) {
      // No localStorage (storage blocked): nothing to agree through, and most
      // likely a single tab. It saves, as a page without the lease always did.
      mode = 'unlocked';
      done(true);
      return;
    }
    // Two tabs starting together both wrote: the last write is the one both read back.
    setTimeout(function () {
      var now = readLease();
      if (!now || now.id !== id) { done(false); return; }
      mode = 'lease';
      setInterval(function () {
        if (page.holdsSaveLock()) writeLease();
      }, renewMs);
      window.addEventListener('pagehide', function (e) {
        // A page kept for the back button may come back: its lease just runs out.
        if (!e.persisted && page.holdsSaveLock()) localStorage.removeItem(leaseKey);
      });
      done(true);
    }, settleMs);
  }

  // Calls done(true) when this tab saves, done(false) when another tab does.
  page.acquireSaveLock = function (done) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request('lanesplit-progress', { ifAvailable: true }, function (lock) {
        if (!lock) { done(false); return; }
        mode = 'locks';
        done(true);
        return new Promise(function () {});  // held for the page's life
      });
      return;
    }
    takeLease(done);
  };
})();
