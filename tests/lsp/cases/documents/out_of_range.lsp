# Positions beyond a line's end or the document's are taken back to those
# ends, and a range given end first is taken in order: never a crash, and
# the text stays what the client can predict. A full-text change (no range)
# replaces everything.
=== transcript
--> {"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}}
<-- {"jsonrpc":"2.0","id":1,"result":"*"}
--> {"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///w/a.vst","languageId":"vestra","version":1,"text":"<A/>\r\n<B/>"}}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":1,"diagnostics":[
     {"range":{"start":{"line":0,"character":1},"end":{"line":0,"character":2}},"*":"*"},
     {"range":{"start":{"line":1,"character":1},"end":{"line":1,"character":2}},"*":"*"}]}}
# Character 99 of line 0 is its end, before the CR LF; line 99 is the end of the text.
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":2},"contentChanges":[
     {"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":99}},"text":"<!-- a -->"},
     {"range":{"start":{"line":99,"character":0},"end":{"line":4294967295,"character":4294967295}},"text":"\n<C/>"},
     {"range":{"start":{"line":1,"character":4},"end":{"line":1,"character":0}},"text":""},
     {"range":{"start":{"line":-1,"character":-7},"end":{"line":0,"character":0}},"text":""}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":2,"diagnostics":[
     {"range":{"start":{"line":2,"character":1},"end":{"line":2,"character":2}},"message":"unknown chunk 'C'","*":"*"}]}}
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":3},"contentChanges":[
     {"text":"<CHUNK_SYNTAX Id=1 Name=A/>"}]}}
<-- {"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"uri":"file:///w/a.vst","version":3,"diagnostics":[]}}
# A change that is malformed in its second part changes nothing.
--> {"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"file:///w/a.vst","version":4},"contentChanges":[
     {"text":"<X/>"},{"range":{"start":{"line":0}},"text":""}]}}
<-- {"jsonrpc":"2.0","method":"window/logMessage","params":{"type":1,"message":"textDocument/didChange: 'character' is missing"}}
--> {"jsonrpc":"2.0","id":2,"method":"textDocument/diagnostic","params":{"textDocument":{"uri":"file:///w/a.vst"}}}
<-- {"jsonrpc":"2.0","id":2,"result":{"kind":"full","items":[]}}
--> {"jsonrpc":"2.0","id":3,"method":"shutdown"}
<-- {"jsonrpc":"2.0","id":3,"result":null}
--> {"jsonrpc":"2.0","method":"exit"}
=== exit
0
