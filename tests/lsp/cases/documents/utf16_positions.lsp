# By default positions count UTF-16 code units: the emoji before the
# unknown chunk takes two, the e with an acute one, so 'Q' (byte 16) is
# character 13. An edit in those units turns the 'Q' into a known chunk; an
# edit whose ends fall inside the emoji's pair takes the emoji's start; an
# error at an emoji spans its two units.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-16"]}}}}
<-- {"jsonrpc":"2.0","id":1,"result":{"capabilities":{"positionEncoding":"utf-16","*":"*"},"*":"*"}}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,
     "text":"<!-- \ud83d\ude00\u00e9 --><Q/>\n"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":1,"diagnostics":[
     {"range":{"start":{"line":0,"character":13},"end":{"line":0,"character":14}},"severity":1,"source":"vst_c","code":"VST-E0005","message":"unknown chunk 'Q'"}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":2},"contentChanges":[
     {"range":{"start":{"line":0,"character":13},"end":{"line":0,"character":14}},"text":"CHUNK_SYNTAX Id=1 Name=A"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":2,"diagnostics":[]}}
# (0,6) is inside the emoji's pair: the edit inserts before the emoji.
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":3},"contentChanges":[
     {"range":{"start":{"line":0,"character":6},"end":{"line":0,"character":6}},"text":"\u00e9\u00e9"},
     {"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":0}},"text":"\ud83d\ude00<R/>"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":3,"diagnostics":[
     {"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":4}},"severity":1,"source":"vst_c","code":"VST-E0001","message":"*"},
     {"range":{"start":{"line":1,"character":3},"end":{"line":1,"character":4}},"severity":1,"source":"vst_c","code":"VST-E0005","message":"unknown chunk 'R'"}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":4},"contentChanges":[
     {"range":{"start":{"line":1,"character":0},"end":{"line":1,"character":2}},"text":""},
     {"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":5}},"text":"<!--\ud83d\ude00"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":4,"diagnostics":[
     {"range":{"start":{"line":1,"character":1},"end":{"line":1,"character":2}},"severity":1,"source":"vst_c","code":"VST-E0005","message":"unknown chunk 'R'"}]}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"kind":"full","items":[
     {"range":{"start":{"line":1,"character":1},"end":{"line":1,"character":2}},"severity":1,"source":"vst_c","code":"VST-E0005","message":"unknown chunk 'R'"}]}}
--> {"jsonrpc":"2.0","id":3,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":3,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
