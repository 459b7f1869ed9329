// The copy of the player's folder (/persist, kept in memory while the game runs) to the page's
// IndexedDB, in the layout the start-up reads back through IDBFS (app/web/shell.js): one record per
// path in the "FILE_DATA" store of the database named after the folder. It is written here rather
// than with FS.syncfs, whose copy may never end, or end as kept, when the browser aborts its
// transaction (a full quota, the site's data cleared while playing, a database the browser closed).
// Every copy here ends, kept or failed, within GIVE_UP_MS; a failed one is tried again at the next
// save, and a durable save holds the game's frames for HOLD_MS at most.
//
// Module.parvelloStorage: busy (a copy runs), copies (copies ended), kept (copies kept), failure
// (why the last copy failed, '' when it was kept) and full (it failed for want of room).
Module.parvelloStorage = (function () {
  var HOLD_MS = 1000;
  var GIVE_UP_MS = 10000;
  var MOUNT = '/persist';
  var s = { busy: false, again: false, held: false, copies: 0, kept: 0, failure: '', full: false };
  var db = null;
  var holdTimer = null;

  function storeName() { return IDBFS.DB_STORE_NAME; }

  function open(done) {
    if (db) return done(null, db);
    // The start-up's own connection is not used again: after the site's data is cleared it points at
    // a database that is gone.
    if (IDBFS.dbs[MOUNT]) {
      try { IDBFS.dbs[MOUNT].close(); } catch (e) {}
      delete IDBFS.dbs[MOUNT];
    }
    var req;
    try {
      req = indexedDB.open(MOUNT, IDBFS.DB_VERSION);
    } catch (e) {
      return done(e);
    }
    req.onupgradeneeded = function () {
      var d = req.result;
      var store = d.objectStoreNames.contains(storeName()) ? req.transaction.objectStore(storeName())
                                                           : d.createObjectStore(storeName());
      if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () {
      var d = req.result;
      // Closed by the browser (the site's data cleared) or asked to close by another page's upgrade:
      // the next copy opens the database again.
      d.onclose = function () { if (db === d) db = null; };
      d.onversionchange = function () {
        d.close();
        if (db === d) db = null;
      };
      db = d;
      done(null, d);
    };
    req.onerror = function (e) {
      e.preventDefault();
      done(req.error || 'the database cannot be opened');
    };
    req.onblocked = function () { done('the database is held by another page'); };
  }

  function localSet() {
    var set = null;
    IDBFS.getLocalSet({ mountpoint: MOUNT }, function (err, local) {
      if (err) throw err;
      set = local.entries;
    });
    return set;
  }

  // One transaction: what changed since the last copy is put, what is gone is deleted.
  function copyOnce(done) {
    var local;
    try {
      local = localSet();
    } catch (e) {
      return done(e);
    }
    open(function (err, d) {
      if (err) return done(err);
      var ended = false;
      var end = function (e) {
        if (ended) return;
        ended = true;
        done(e);
      };
      try {
        var tx = d.transaction([storeName()], 'readwrite');
        var store = tx.objectStore(storeName());
        tx.oncomplete = function () { end(null); };
        tx.onabort = function () { end(tx.error || 'the browser aborted the copy'); };
        var remote = {};
        store.index('timestamp').openKeyCursor().onsuccess = function (e) {
          var cursor = e.target.result;
          if (cursor) {
            remote[cursor.primaryKey] = cursor.key;
            cursor.continue();
            return;
          }
          try {
            Object.keys(local).forEach(function (path) {
              var t = remote[path];
              if (t && t.getTime() === local[path].timestamp.getTime()) return;
              IDBFS.loadLocalEntry(path, function (err2, entry) {
                if (err2) throw err2;
                store.put(entry, path);
              });
            });
            Object.keys(remote).forEach(function (path) {
              if (!(path in local)) store.delete(path);
            });
          } catch (e2) {
            try { tx.abort(); } catch (e3) {}
            end(e2);
          }
        };
      } catch (e) {
        end(e);
      }
    });
  }

  // A connection the browser closed without telling (InvalidStateError) is opened again at once.
  function copy(done) {
    copyOnce(function (err) {
      if (err && err.name === 'InvalidStateError') {
        db = null;
        copyOnce(done);
        return;
      }
      done(err);
    });
  }

  function releaseFrames() {
    if (holdTimer !== null) clearTimeout(holdTimer);
    holdTimer = null;
    if (!s.held) return;
    s.held = false;
    if (Browser.mainLoop.func) Browser.mainLoop.resume();
  }

  function holdFrames() {
    if (s.held || !Browser.mainLoop.func) return;
    Browser.mainLoop.pause();
    s.held = true;
    holdTimer = setTimeout(releaseFrames, HOLD_MS);
  }

  function run() {
    s.busy = true;
    s.again = false;
    var settled = false;
    var timer = setTimeout(function () {
      db = null;
      finish('the browser did not answer');
    }, GIVE_UP_MS);
    function finish(err) {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      s.copies++;
      if (err) {
        var why = String(err && err.message || err);
        if (!s.failure) {
          console.warn('prefs: the browser did not keep the progress (' + why +
                       '); it is kept in memory and saved again at the next save');
        }
        s.failure = why;
        s.full = !!err && err.name === 'QuotaExceededError';
      } else {
        s.kept++;
        s.failure = '';
        s.full = false;
      }
      if (s.again) {
        run();
        return;
      }
      s.busy = false;
      releaseFrames();
    }
    try {
      copy(finish);
    } catch (e) {
      finish(e);
    }
  }

  // One copy at a time; a request meanwhile runs once more after it.
  s.request = function (holdTheFrames) {
    // Another tab writes the store (app/web/shell.js); this one's copy would undo that tab's saves.
    if (Module.parvelloStorageRefused || Module.parvelloStoreHeldElsewhere) return;
    if (holdTheFrames) holdFrames();
    if (s.busy) {
      s.again = true;
      return;
    }
    run();
  };
  return s;
})();
